/*
 * Offers candidate rows to Qt views as a read-only table. setRows() takes the rows and writes each
 * candidate's texts once into texts_, which runs parallel to rows_. Display and tab-separated
 * copies both read through cellText(), which finds a text by CellTextIndex(), while SortRole gives
 * views the underlying numbers.
 */
#include "finderui/CandidateTableModel.h"

#include <cmath>

#include "chemistry/FormulaRules.h"
#include "finder/CandidateOutput.h"

namespace formivex {
namespace {

// The rule columns form one block that ends just before IsotopeScore. The offset from FirstRule
// serves as rule number in CellTextIndex() and headerData(), so the block must hold exactly one
// column per rule.
static_assert(CandidateTableModel::IsotopeScore - CandidateTableModel::FirstRule == kRuleCount);

// The score columns of the window's texts.
constexpr CandidateColumns kColumns{.isotope = true, .fragments = false, .score = true};

// Index of a column's text in CandidateCellTexts(candidate, kColumns), -1 for the columns it does
// not give.
int CellTextIndex(int column) {
  // These numbers must follow the order in which CandidateCellTexts() writes its texts for
  // kColumns; a change to either needs a change here.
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
    default:
      // The table shows the rules before the scores, but the texts hold them after: IsotopeScore,
      // Score and Share are 7 to 9, FirstRule is 10 and FirstRule + 2 is 12.
      if (column >= CandidateTableModel::FirstRule && column < CandidateTableModel::IsotopeScore)
        return 10 + column - CandidateTableModel::FirstRule;
      if (column == CandidateTableModel::IsotopeScore) return 7;
      if (column == CandidateTableModel::Score) return 8;
      if (column == CandidateTableModel::Share) return 9;
      // Query and Adduct end here; cellText() answers them before asking.
      return -1;
  }
}

// A tab or line break inside a cell would split it into further cells or rows when pasted. Each
// becomes one space, so a carriage return with line feed leaves two.
QString Clean(QString text) {
  text.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
  return text;
}

}  // namespace

CandidateTableModel::CandidateTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void CandidateTableModel::setRows(std::vector<CandidateRow> rows) {
  // Rows and texts change together between the two reset calls, because views may ask for data
  // again as soon as the reset ends. The reset also makes views drop their selection and old
  // indexes.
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

// Rows are counted in this model's own order, so a caller behind a sorting proxy must map its rows
// first. A row out of range gives an empty text.
QString CandidateTableModel::cellText(int row, int column) const {
  if (row < 0 || row >= rowCount()) return {};
  const CandidateRow& r = rows_[static_cast<std::size_t>(row)];
  switch (column) {
    case Query:
      return r.queryText;
    case Adduct:
      return QString::fromStdString(r.candidate.adduct);
    default: {
      const int text = CellTextIndex(column);
      // value() gives an empty string when the list is shorter than the index, where operator[]
      // would need a valid one.
      return text >= 0 ? texts_[static_cast<std::size_t>(row)].value(text) : QString();
    }
  }
}

// Writes a title line, then the rows in the order given, repeats included. Each line has all
// columns, even blank ones, so the cells stay aligned under their titles.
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
  // A table's cells have no children, so a valid parent must report none.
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
  if (role == Qt::TextAlignmentRole) {
    const bool text = column == Query || column == Adduct || column == Formula || column == Ion;
    return QVariant(Qt::AlignVCenter | (text ? Qt::AlignLeft : Qt::AlignRight));
  }
  // Sorting needs numbers rather than texts: as text, "10" would come before "9". A sorting proxy
  // has to be set to SortRole to get them.
  if (role != SortRole) return {};
  const Candidate& c = row.candidate;
  switch (column) {
    case Query:
      // Sorts by the query's number, not by its text as displayed.
      return static_cast<qulonglong>(row.query);
    case Mass:
      return c.mass;
    case Mz:
      return c.mz;
    case Ppm:
      // The sign is kept, so -5 sorts before 1 although it deviates more.
      return c.ppm;
    case MilliDalton:
      return c.mDa;
    case Rdb:
      return c.rdb;
    // Unscored candidates sort below every score.
    case IsotopeScore:
      return c.isotopeScore ? QVariant(*c.isotopeScore) : QVariant(-HUGE_VAL);
    case Score:
      return c.score ? QVariant(*c.score) : QVariant(-HUGE_VAL);
    case Share:
      return c.share ? QVariant(*c.share) : QVariant(-HUGE_VAL);
    default:
      // Formula, ion, adduct and rule columns sort by the text they display.
      return cellText(index.row(), column);
  }
}

QVariant CandidateTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal)
    return QAbstractTableModel::headerData(section, orientation, role);
  if (role == Qt::TextAlignmentRole) {
    // Must name the same columns as the alignment test in data(), or titles and cells no longer
    // line up.
    const bool text = section == Query || section == Adduct || section == Formula || section == Ion;
    return QVariant(Qt::AlignVCenter | (text ? Qt::AlignLeft : Qt::AlignRight));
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
    case IsotopeScore:
      return QStringLiteral("Isotope score");
    case Score:
      return QStringLiteral("Score");
    case Share:
      return QStringLiteral("Share %");
    default:
      if (section >= FirstRule && section < IsotopeScore) {
        const std::string_view name = kRuleNames[static_cast<std::size_t>(section - FirstRule)];
        // The length is passed along because a string_view need not end in a null character.
        return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
      }
      return {};
  }
}

}  // namespace formivex
