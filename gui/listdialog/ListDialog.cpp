#include "listdialog/ListDialog.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>

#include "listdialog/TableToPrint.h"
#include "listui/SortListCtrl.h"
#include "printing/PrintOptionsDialog.h"
#include "uikit/DialogTemplate.h"
#include "uikit/ListingFile.h"
#include "uikit/UserPrompts.h"

namespace formivex {
namespace {

constexpr int kOkId = 1;
constexpr int kCancelId = 2;
constexpr int kSaveAsId = 1062;
constexpr int kPrintId = 1063;
constexpr int kListId = 1012;
constexpr int kPrintSetupId = 1128;
constexpr int kHeaderListId = 1035;
constexpr int kCopyId = 1002;

QPushButton* MakeButton(const QString& text) {
  auto* button = new QPushButton(text);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

ListDialog::ListDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Dialog"));
  headerListBox = new QListWidget;
  listCtrl = new SortListCtrl;

  // Template 129, controls in tab order.
  DialogTemplate layout(this);
  layout.setClientSize(359, 270);
  QPushButton* ok = layout.place(MakeButton(QStringLiteral("OK")), kOkId, 249, 239, 39, 14);
  QPushButton* cancel =
      layout.place(MakeButton(QStringLiteral("Cancel")), kCancelId, 302, 239, 39, 14);
  QPushButton* saveAs =
      layout.place(MakeButton(QStringLiteral("Save As")), kSaveAsId, 125, 239, 39, 14);
  QPushButton* print = layout.place(MakeButton(QStringLiteral("Print")), kPrintId, 66, 239, 39, 14);
  layout.place(listCtrl, kListId, 17, 47, 312, 176);
  QPushButton* printSetup =
      layout.place(MakeButton(QStringLiteral("Print Setup")), kPrintSetupId, 7, 239, 39, 14);
  layout.place(headerListBox, kHeaderListId, 17, 15, 310, 25);
  QPushButton* copy = layout.place(MakeButton(QStringLiteral("Copy")), kCopyId, 184, 239, 39, 14);

  ok->setDefault(true);
  headerListBox->setSelectionMode(QAbstractItemView::SingleSelection);
  headerListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  listCtrl->setSelectionMode(QAbstractItemView::SingleSelection);

  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(saveAs, &QPushButton::clicked, this, &ListDialog::OnSaveAs);
  connect(print, &QPushButton::clicked, this, &ListDialog::OnPrint);
  connect(printSetup, &QPushButton::clicked, this, &ListDialog::OnPrintSetup);
  connect(copy, &QPushButton::clicked, this, &ListDialog::OnCopy);
}

ListDialog::~ListDialog() = default;

void ListDialog::setVisible(bool visible) {
  if (visible && !initialised_) {
    initialised_ = true;
    prepareTable();
  }
  QDialog::setVisible(visible);
}

void ListDialog::prepareTable() {
  printOptions = LoadPrintOptions(PrintOptionsReader::Printer);
  fillHeaderLines();
  insertColumns();
  fillList();
}

ListingTable ListDialog::listingTable() const {
  ListingTable table;
  for (int i = 0; i < headerListBox->count(); ++i)
    table.headerLines.push_back(headerListBox->item(i)->text().toStdString());
  const QAbstractItemModel* model = listCtrl->model();
  if (model) {
    for (int column = 0; column < model->columnCount(); ++column)
      table.titles.push_back(
          model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
  }
  table.rows = listCtrl->rowTexts();
  return table;
}

bool ListDialog::WriteListing(const QString& path, std::string_view separator) {
  return SaveListingFile(this, path, ListingFileText(listingTable(), separator));
}

void ListDialog::OnPrint() {
  const auto table = [this] {
    return TableToPrint(*listCtrl, headerListBox, printOptions.resizeColumns);
  };
  if (!printer.print(this, printOptions, table, windowTitle())) {
    UserPrompts::Current().message(this, QCoreApplication::applicationName(),
                                   QStringLiteral("Failed to Print List Control"),
                                   QMessageBox::NoIcon, QMessageBox::Ok);
  }
}

void ListDialog::OnSaveAs() {
  const std::optional<QString> path = UserPrompts::Current().saveFileName(
      this, QStringLiteral("Listing"),
      QStringLiteral("Text files (*.txt);;Excel csv files (*.csv);;All Files (*.*)"),
      QStringLiteral("txt"));
  if (!path || path->isEmpty()) return;
  const QString extension = QFileInfo(*path).suffix();
  WriteListing(*path, ListingSeparator(extension.toStdString()));
}

void ListDialog::OnPrintSetup() {
  PrintOptionsDialog setup(this);
  if (setup.exec() == QDialog::Accepted) printOptions = setup.options();
}

void ListDialog::OnCopy() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  clipboard->setText(QString::fromStdString(ListingClipboardText(listingTable())));
}

}  // namespace formivex
