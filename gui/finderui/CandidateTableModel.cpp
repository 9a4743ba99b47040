#include "finderui/CandidateTableModel.h"

#include <cmath>

#include "chemistry/FormulaRules.h"
#include "finder/CandidateOutput.h"
#include "finderui/BackgroundRelease.h"
#include "scoring/IsotopeSimilarity.h"

namespace formivex {
namespace {

// The score columns of the window's texts.
constexpr CandidateColumns kColumns{.isotope = true, .fragments = false, .score = true};

// Index of a column's text in CandidateCellTexts(candidate, kColumns), -1 for the columns it does
// not give as such.
int CellTextIndex(int column) {
  switch (column) {
    case CandidateTableModel::Formula:
      return 0;
    case CandidateTableModel::Ion:
      return 1;
    case CandidateTableModel::Mass:
      return 2;
    case CandidateTableModel::Mz:
      return 3;
    case CandidateTableModel::Ppm:
      return 4;
    case CandidateTableModel::MilliDalton:
      return 5;
    case CandidateTableModel::Rdb:
      return 6;
    case CandidateTableModel::Score:
      return 8;
    case CandidateTableModel::Share:
      return 9;
    default:
      return -1;
  }
}
constexpr int kFirstRuleText = 10;

std::size_t PassedRules(const Candidate& c) {
  std::size_t passed = 0;
  for (std::size_t r = 0; r < kRuleCount; ++r) passed += c.rules.passed[r] ? 1 : 0;
  return passed;
}

bool TextColumn(int column) {
  using M = CandidateTableModel;
  return column == M::Query || column == M::Adduct || column == M::Formula || column == M::Ion;
}

QString Clean(QString text) {
  text.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
  return text;
}

}  // namespace

CandidateTableModel::CandidateTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void CandidateTableModel::releaseRows() {
  beginResetModel();
  ReleaseInBackground(std::move(rows_), std::move(texts_));
  rows_.clear();
  texts_.clear();
  endResetModel();
}

void CandidateTableModel::setRows(std::vector<CandidateRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  texts_.clear();
  texts_.reserve(rows_.size());
  for (const CandidateRow& row : rows_) {
    QStringList cells;
    for (const std::string& cell : CandidateCellTexts(row.candidate, kColumns))
      cells << QString::fromStdString(cell);
    texts_.push_back(std::move(cells));
  }
  endResetModel();
}

QString CandidateTableModel::cellText(int row, int column) const {
  if (row < 0 || row >= rowCount()) return {};
  const CandidateRow& r = rows_[static_cast<std::size_t>(row)];
  switch (column) {
    case Query:
      return r.queryText;
    case Adduct:
      return QString::fromStdString(r.candidate.adduct);
    case Isotopes:
      return r.candidate.isotopeScore ? QString::fromStdString(IsotopeSimilarityText(
                                            *r.candidate.isotopeScore, r.clusterPeaks))
                                      : QString();
    case Rules:
      return QStringLiteral("%1/%2").arg(PassedRules(r.candidate)).arg(kRuleCount);
    default: {
      const int text = CellTextIndex(column);
      return text >= 0 ? texts_[static_cast<std::size_t>(row)].value(text) : QString();
    }
  }
}

QString CandidateTableModel::toolTip(int row, int column) const {
  const CandidateRow& r = rows_[static_cast<std::size_t>(row)];
  const QStringList& texts = texts_[static_cast<std::size_t>(row)];
  switch (column) {
    case Rules: {
      QStringList verdicts;
      for (std::size_t rule = 0; rule < kRuleCount; ++rule) {
        const std::string_view name = kRuleNames[rule];
        verdicts << QStringLiteral("%1: %2").arg(
            QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())),
            texts.value(kFirstRuleText + static_cast<int>(rule)));
      }
      return verdicts.join(u'\n');
    }
    case Isotopes:
      if (!r.candidate.isotopeScore) return QStringLiteral("Not scored against measured peaks");
      return QStringLiteral("Isotope score %1 (natural log of the likelihood, %2 measured peaks)")
          .arg(texts.value(7))
          .arg(r.clusterPeaks);
    case Formula:  // whole, however narrow the column
      return texts.value(0);
    case Ppm:
      return QStringLiteral("m/z error %1 ppm, %2 mDa").arg(texts.value(4), texts.value(5));
    case Share:
      if (!r.candidate.score) return {};
      return QStringLiteral("Score %1 (sum of the log-likelihood terms)").arg(texts.value(8));
    default:
      return {};
  }
}

QString CandidateTableModel::tabSeparatedText(const std::vector<int>& rows) const {
  QStringList titles;
  for (int column = 0; column < ColumnCount; ++column)
    titles << headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  QString text = titles.join(u'\t') + u'\n';
  for (const int row : rows) {
    QStringList cells;
    for (int column = 0; column < ColumnCount; ++column) cells << Clean(cellText(row, column));
    text += cells.join(u'\t') + u'\n';
  }
  return text;
}

int CandidateTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CandidateTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant CandidateTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const CandidateRow& row = rows_[static_cast<std::size_t>(index.row())];
  const int column = index.column();
  if (role == Qt::DisplayRole) return cellText(index.row(), column);
  if (role == Qt::ToolTipRole) {
    const QString tip = toolTip(index.row(), column);
    return tip.isEmpty() ? QVariant() : QVariant(tip);
  }
  if (role == Qt::TextAlignmentRole)
    return QVariant(Qt::AlignVCenter | (TextColumn(column) ? Qt::AlignLeft : Qt::AlignRight));
  if (role != SortRole) return {};
  const Candidate& c = row.candidate;
  switch (column) {
    case Query:
      return static_cast<qulonglong>(row.query);
    case Mass:
      return c.mass;
    case Mz:
      return c.mz;
    case Ppm:
      return c.ppm;
    case MilliDalton:
      return c.mDa;
    case Rdb:
      return c.rdb;
    case Rules:
      return static_cast<qulonglong>(PassedRules(c));
    // Unscored candidates sort below every score.
    case Isotopes:
      return c.isotopeScore ? QVariant(IsotopeSimilarityPercent(*c.isotopeScore, row.clusterPeaks))
                            : QVariant(-HUGE_VAL);
    case Score:
      return c.score ? QVariant(*c.score) : QVariant(-HUGE_VAL);
    case Share:
      return c.share ? QVariant(*c.share) : QVariant(-HUGE_VAL);
    default:
      return cellText(index.row(), column);
  }
}

QVariant CandidateTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal)
    return QAbstractTableModel::headerData(section, orientation, role);
  if (role == Qt::TextAlignmentRole)
    return QVariant(Qt::AlignVCenter | (TextColumn(section) ? Qt::AlignLeft : Qt::AlignRight));
  // Share, score and isotope similarity read best first at the first click.
  if (role == Qt::InitialSortOrderRole)
    return section == Share || section == Score || section == Isotopes
               ? QVariant(static_cast<int>(Qt::DescendingOrder))
               : QVariant(static_cast<int>(Qt::AscendingOrder));
  if (role == Qt::ToolTipRole) {
    switch (section) {
      case Ppm:
        return QStringLiteral("m/z error of the ion, ppm");
      case Share:
        return QStringLiteral("The candidate's share of its query's candidates, by score");
      case Score:
        return QStringLiteral("Score: sum of the log-likelihood terms, higher is better");
      case Isotopes:
        return QStringLiteral(
            "Isotope similarity to the measured cluster, 100 % a perfect match: the mean chance "
            "per measured peak of deviations at least as large");
      case Rules:
        return QStringLiteral("Chemistry rules passed; each verdict in the cell's tooltip");
      default:
        return {};
    }
  }
  if (role != Qt::DisplayRole) return {};
  switch (section) {
    case Query:
      return QStringLiteral("Query");
    case Adduct:
      return QStringLiteral("Adduct");
    case Formula:
      return QStringLiteral("Formula");
    case Ion:
      return QStringLiteral("Ion");
    case Mass:
      return QStringLiteral("Mass");
    case Mz:
      return QStringLiteral("m/z");
    case Ppm:
      return QStringLiteral("ppm");
    case MilliDalton:
      return QStringLiteral("mDa");
    case Rdb:
      return QStringLiteral("RDB");
    case Isotopes:
      return QStringLiteral("Isotopes");
    case Rules:
      return QStringLiteral("Rules");
    case Score:
      return QStringLiteral("Score");
    case Share:
      return QStringLiteral("Share %");
    default:
      return {};
  }
}

}  // namespace formivex
