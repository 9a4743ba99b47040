/*
 * Keeps three vectors in step, one entry per spectrum: the summary row, whether it has been
 * searched, and its cell texts. setSpectra() fills all of them from the file's records, and
 * setSummary() later replaces a single row as its result comes in. data() answers display requests
 * from the stored texts and sort requests from the numbers in the row, so a row changed without
 * its texts would show one thing and sort by another. Rows keep their index until the next
 * setSpectra(), which lets callers use it as the spectrum's number.
 */
#include "finderui/RunOverviewModel.h"

#include <cmath>

namespace formivex {
namespace {

// Builds all cells of a row at once, so that painting only looks them up. The texts are indexed by
// Column, so SpectrumSummaryCells must give its cells in the order of that enum and reach at least
// to Flags.
QStringList TextsOf(const SpectrumSummaryRow& row) {
  QStringList texts;
  // In the Flags cell "low_explained;cluster_warning" becomes "low_explained, cluster_warning";
  // the row's own flags stay as they are.
  for (const std::string& cell : SpectrumSummaryCells(row)) texts << QString::fromStdString(cell);
  // The window separates the flags as prose does.
  texts[RunOverviewModel::Flags].replace(u';', QStringLiteral(", "));
  return texts;
}

// Cells and headers both take their alignment from here, so a heading stands on the same side as
// its column's values.
bool TextColumn(int column) {
  using M = RunOverviewModel;
  return column == M::Label || column == M::Formula || column == M::IonType || column == M::Flags;
}

// A missing value still becomes a double, so a column compares as numbers throughout. Sorted
// descending, the shares 0.3, missing and 0.8 read 0.8, 0.3, missing; ascending, the missing one
// leads.
QVariant Number(const std::optional<double>& value) {
  return value ? QVariant(*value) : QVariant(-HUGE_VAL);
}

// What each flag means, for the Fit column's tooltip.
QString FlagMeaning(const std::string& flag) {
  if (flag == "no_candidate") return RunOverviewModel::tr("no_candidate: nothing in the box fits");
  if (flag == "low_explained")
    return RunOverviewModel::tr(
        "low_explained: the best candidate explains less than 50 % of the MS/MS intensity");
  if (flag == "cluster_warning")
    return RunOverviewModel::tr(
        "cluster_warning: the MS1 cluster belongs to another ion or fits no candidate");
  if (flag == "hint_outside_box")
    return RunOverviewModel::tr(
        "hint_outside_box: the isotope cluster suggests an element the box lacks");
  // A flag with no explanation above is shown by its bare name rather than dropped.
  return QString::fromStdString(flag);
}

}  // namespace

RunOverviewModel::RunOverviewModel(QObject* parent) : QAbstractTableModel(parent) {}

// Replaces everything held, including the results of the file shown before. The reset makes views
// and proxies drop their indexes, so selection and current row do not survive it.
void RunOverviewModel::setSpectra(const std::vector<SpectrumRecord>& records) {
  beginResetModel();
  rows_.clear();
  for (const SpectrumRecord& record : records) {
    SpectrumSummaryRow row;
    row.label = record.label;
    row.precursorMz = record.precursorMz;
    row.retentionTime = record.retentionTime;
    row.ionType = record.ionType;
    rows_.push_back(std::move(row));
  }
  // assign() also clears the marks left by the previous file; resize() would keep them for the
  // rows both files have.
  searched_.assign(rows_.size(), false);
  texts_.clear();
  for (const SpectrumSummaryRow& row : rows_) texts_.push_back(TextsOf(row));
  endResetModel();
}

// The row is the spectrum's index in this model, not its position in a sorted or filtered view.
void RunOverviewModel::setSummary(int row, SpectrumSummaryRow summary) {
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return;
  const auto at = static_cast<std::size_t>(row);
  // The retention time the row holds (the file's), which the search does not know.
  if (!summary.retentionTime) summary.retentionTime = rows_[at].retentionTime;
  // The summary replaces the whole row, label, precursor m/z and ion type included. Only a missing
  // retention time is filled in from the old row, so the caller must supply the rest.
  rows_[at] = std::move(summary);
  searched_[at] = true;
  texts_[at] = TextsOf(rows_[at]);
  // The whole row is announced, with no roles named, so views and a sorting proxy take texts,
  // tooltips and sort values alike as changed.
  emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

// Gives copies, without the rows still unsearched, so a position in the result is not a row
// number: with rows 0 and 2 searched, the second entry is row 2.
std::vector<SpectrumSummaryRow> RunOverviewModel::searchedSummaries() const {
  std::vector<SpectrumSummaryRow> out;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (searched_[i]) out.push_back(rows_[i]);
  }
  return out;
}

// Only the invisible root has rows; a cell, passed as a valid parent, has no children.
int RunOverviewModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RunOverviewModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant RunOverviewModel::data(const QModelIndex& index, int role) const {
  // Guards the vector accesses below. The column needs no check, as value() gives an empty text
  // for one out of range.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const auto at = static_cast<std::size_t>(index.row());
  const SpectrumSummaryRow& row = rows_[at];
  const int column = index.column();
  if (role == Qt::DisplayRole) return texts_[at].value(column);
  if (role == Qt::TextAlignmentRole)
    return QVariant(Qt::AlignVCenter | (TextColumn(column) ? Qt::AlignLeft : Qt::AlignRight));
  if (role == Qt::ToolTipRole) {
    if (column == Flags) {
      QStringList lines;
      for (const std::string& flag : row.flags) lines << FlagMeaning(flag);
      return lines.isEmpty() ? QVariant() : QVariant(lines.join(u'\n'));
    }
    // These two can be too long for their column, so the tooltip repeats the full text.
    if (column == Label || column == Formula) return texts_[at].value(column);
    // Only before the search does the cell show the file's own ion type; setSummary() puts the
    // summary's in its place.
    if (column == IonType && !searched_[at] && !row.ionType.empty())
      return tr("As the file states it; searched under it");
    return {};
  }
  if (role != SortRole) return {};
  switch (column) {
    case PrecursorMz:
      return Number(row.precursorMz);
    case RetentionTime:
      return Number(row.retentionTime);
    case Share:
      return Number(row.share);
    case ExplainedIntensity:
      return Number(row.explainedIntensity);
    case IsotopeSimilarity:
      return Number(row.isotopeSimilarity);
    case Flags:
      // Fit sorts by the number of flags, not by their text: rows with none count 0 and come first
      // in ascending order.
      return static_cast<qulonglong>(row.flags.size());
    default:
      // Label, formula and ion type have no number behind them and sort by the text shown.
      return texts_[at].value(column);
  }
}

QVariant RunOverviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // The base class numbers the rows, starting at 1.
  if (orientation != Qt::Horizontal)
    return QAbstractTableModel::headerData(section, orientation, role);
  if (role == Qt::TextAlignmentRole)
    return QVariant(Qt::AlignVCenter | (TextColumn(section) ? Qt::AlignLeft : Qt::AlignRight));
  // Share, explained intensity and similarity read best first at the first click.
  if (role == Qt::InitialSortOrderRole)
    return section == Share || section == ExplainedIntensity || section == IsotopeSimilarity
               ? QVariant(static_cast<int>(Qt::DescendingOrder))
               : QVariant(static_cast<int>(Qt::AscendingOrder));
  if (role == Qt::ToolTipRole) {
    switch (section) {
      case RetentionTime:
        return tr("Retention time, seconds, as the file states it (rt)");
      case Share:
        return tr("The best candidate's share of the spectrum's candidates, by score (share)");
      case ExplainedIntensity:
        return tr("Share of the MS/MS intensity the best candidate explains (explained_intensity)");
      case IsotopeSimilarity:
        return tr(
            "Similarity of the best candidate's isotope pattern to the MS1 cluster, "
            "100 % a perfect match (isotope_similarity)");
      case Flags:
        return tr("Why the best candidate may not fit (flags)");
      default:
        return {};
    }
  }
  if (role != Qt::DisplayRole) return {};
  switch (section) {
    case Label:
      return tr("Spectrum");
    case PrecursorMz:
      return tr("Precursor m/z");
    case RetentionTime:
      return tr("RT (s)");
    case Formula:
      return tr("Formula");
    case IonType:
      return tr("Ion type");
    case Share:
      return tr("Share %");
    case ExplainedIntensity:
      return tr("Explained %");
    case IsotopeSimilarity:
      return tr("Isotope similarity %");
    case Flags:
      return tr("Fit");
    default:
      return {};
  }
}

}  // namespace formivex
