#pragma once

#include <QDialog>
#include <QString>
#include <string_view>

#include "printing/ListPrinter.h"
#include "report/ListingText.h"

class QListWidget;
class QPushButton;

namespace formivex {

class SortListCtrl;

/// A modal table dialog: header lines (list box 1035), a sortable list (1012) and the buttons
/// Print Setup, Print, Save As, Copy, OK and Cancel. It prints, saves and copies whatever table a
/// derived dialog puts in through FillHeaderLines, InsertColumns and FillList; it never calls
/// those itself. The first showing runs OnInitDialog once, before the window appears.
class MyGeneralListCtrl : public QDialog {
  Q_OBJECT

 public:
  explicit MyGeneralListCtrl(QWidget* parent);
  ~MyGeneralListCtrl() override;

  ListPrinter printer;
  QListWidget* headerListBox = nullptr;
  SortListCtrl* listCtrl = nullptr;

  /// The table as it stands: header lines, titles by column index, rows in display order.
  ListingTable listingTable() const;

  /// Writes the listing file at `path` with `separator` after every field. A file that cannot be
  /// created gives "Invalid drive or directory" ("File error") and false; a write that fails
  /// midway keeps any earlier file of that name, reports the path and reason, and gives false.
  bool WriteListing(const QString& path, std::string_view separator);

  void setVisible(bool visible) override;

 protected:
  /// Attaches `printer` to the list and the header list box and loads its options. A derived
  /// dialog calls this first, then sets its caption and calls its three hooks.
  virtual bool OnInitDialog();

  virtual void FillHeaderLines() = 0;
  virtual void FillList() = 0;
  virtual void InsertColumns() = 0;

  /// Prints the list with the caption as title; "Failed to Print List Control" when it fails.
  void OnPrint();
  /// Asks for a file and writes the listing; "," separators for the extension "csv" only.
  void OnSaveAs();
  /// Runs the print options dialog and, on OK, applies its options to `printer`.
  void OnPrintSetup();
  /// Puts the titles and rows on the clipboard as text.
  void OnCopy();

 private:
  bool initialised_ = false;
};

}  // namespace formivex
