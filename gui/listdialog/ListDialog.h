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
/// derived dialog puts in through its three hooks, which the dialog calls once, in the order
/// fillHeaderLines, insertColumns, fillList, when it is first shown (before the window appears).
/// A derived dialog sets its caption in its constructor.
class ListDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ListDialog(QWidget* parent);
  ~ListDialog() override;

  /// The printer of this dialog's prints, and the options they use (loaded when the dialog is
  /// first shown, replaced by the print options dialog's on OK).
  ListPrinter printer;
  PrintOptions printOptions;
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
  /// Fills headerListBox.
  virtual void fillHeaderLines() = 0;
  /// Inserts the columns of listCtrl and declares its integer and real columns.
  virtual void insertColumns() = 0;
  /// Fills the rows of listCtrl.
  virtual void fillList() = 0;

  /// Prints the list with the caption as title; "Failed to Print List Control" when it fails.
  void OnPrint();
  /// Asks for a file and writes the listing; "," separators for the extension "csv" only.
  void OnSaveAs();
  /// Runs the print options dialog and, on OK, takes its options as printOptions.
  void OnPrintSetup();
  /// Puts the titles and rows on the clipboard as text.
  void OnCopy();

 private:
  /// Loads the print options, then runs the three hooks.
  void prepareTable();

  bool initialised_ = false;
};

}  // namespace formivex
