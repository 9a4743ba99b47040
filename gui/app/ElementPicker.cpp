#include "app/ElementPicker.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QListWidget>
#include <array>

#include "elements/CatalogueLocation.h"
#include "elements/CatalogueReader.h"
#include "elements/ElementSubstitution.h"
#include "listui/SortListCtrl.h"
#include "report/PackedRows.h"
#include "uikit/UserPrompts.h"

namespace formivex {
namespace {

enum class ColumnKind { Text, Integer, Real };

struct PickerColumn {
  const char* title;
  const char* widthSample;  ///< the text whose width, times 13/10, is the column's width
  ColumnKind kind;
};

constexpr std::array<PickerColumn, 5> kColumns = {{
    {"atomic weight", "atomic weight", ColumnKind::Integer},
    {"symbol", "symbol ", ColumnKind::Text},
    {"Exact mass", "Exact mass        ", ColumnKind::Real},
    {"%Relative Abundance", "%Relative Abundance", ColumnKind::Real},
    {"Valence", "Valence ", ColumnKind::Integer},
}};

static_assert(kColumns.size() == kCatalogueColumnCount);

// The catalogue as found now: the working folder first, then beside the program, then the
// installed data folder.
std::optional<std::filesystem::path> CurrentCatalogue() {
  return LocateCatalogue(QCoreApplication::applicationDirPath().toStdString());
}

}  // namespace

ElementPicker::ElementPicker(QWidget* parent) : ListDialog(parent) {
  setWindowTitle(QStringLiteral("Vudizeroz composition and isotopic abundances"));
}

ElementPicker::~ElementPicker() = default;

void ElementPicker::readCatalogue() {
  if (read_) return;
  read_ = true;
  const auto path = CurrentCatalogue();
  if (!path) {
    problem_ = std::string("No element catalogue was found: ") + kCatalogueFileName +
               " is neither in the current folder, nor beside the program, nor in the installed "
               "data folder.";
    return;
  }
  comments_ = ReadCatalogueComments(*path).lines;
  // A damaged file shows the entries before the fault; one without any entry is reported.
  CatalogueEntries read = ReadCatalogueEntries(*path);
  entries_ = std::move(read.entries);
  if (entries_.empty()) {
    problem_ = "The element catalogue cannot be used: " +
               (read.error.empty() ? path->string() + " holds no entries" : read.error) + ".";
  }
}

int ElementPicker::exec() {
  readCatalogue();
  if (entries_.empty()) {
    UserPrompts::Current().message(parentWidget(), QCoreApplication::applicationName(),
                                   QString::fromStdString(problem_), QMessageBox::Warning,
                                   QMessageBox::Ok);
    setResult(QDialog::Rejected);
    return QDialog::Rejected;
  }
  return ListDialog::exec();
}

void ElementPicker::fillHeaderLines() {
  readCatalogue();
  headerListBox->clear();
  for (const std::string& line : comments_) headerListBox->addItem(QString::fromStdString(line));
  // The last two comment lines are the catalogue's column legend; they are not shown.
  for (int i = 0; i < 2 && headerListBox->count() > 0; ++i)
    delete headerListBox->takeItem(headerListBox->count() - 1);
}

void ElementPicker::insertColumns() {
  listCtrl->setShowGrid(true);
  listCtrl->horizontalHeader()->setSectionsMovable(true);
  listCtrl->setSelectionBehavior(QAbstractItemView::SelectRows);
  const QFontMetrics metrics(listCtrl->font());
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    const int column = static_cast<int>(i);
    const int width =
        metrics.horizontalAdvance(QString::fromLatin1(kColumns[i].widthSample)) * 13 / 10;
    // Right-aligned, except the first column, which the list always shows left-aligned.
    const Qt::Alignment alignment = column == 0 ? Qt::AlignLeft : Qt::AlignRight;
    listCtrl->insertColumn(column, QString::fromLatin1(kColumns[i].title), width, alignment);
    if (kColumns[i].kind == ColumnKind::Integer) listCtrl->AddIntegerColumn(column);
    if (kColumns[i].kind == ColumnKind::Real) listCtrl->AddRealColumn(column);
  }
}

void ElementPicker::fillList() {
  readCatalogue();
  listCtrl->deleteAllItems();
  PackedRows rows;
  for (const CatalogueEntry& entry : entries_) rows.append(CatalogueRowTexts(entry));
  listCtrl->setRows(std::move(rows));
}

void ElementPicker::accept() {
  const int row = listCtrl->selectedRow();
  if (row >= 0) {
    selectedSymbol = listCtrl->itemText(row, kSymbolColumn).toStdString();
    selectedMass = listCtrl->itemText(row, kMassColumn).toStdString();
    selectedValence = listCtrl->itemText(row, kValenceColumn).toStdString();
  } else {
    selectedSymbol.clear();
    selectedMass.clear();
    selectedValence.clear();
  }
  ListDialog::accept();
}

}  // namespace formivex
