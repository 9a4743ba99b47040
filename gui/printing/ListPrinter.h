#pragma once

#include <QDateTime>
#include <QPageLayout>
#include <QString>
#include <functional>
#include <memory>

#include "printing/PrintOptions.h"
#include "printing/PrintedTable.h"

class QPrinter;
class QWidget;

namespace formivex {

/// The printer of one owner (the calculator window, a list dialog, the Finder): asks for a
/// printer at the first print, keeps it for the later ones, and prints a table on it through the
/// page engine (PrintPages). Holds no options and no list: each print is given both.
class ListPrinter {
 public:
  ListPrinter();
  ~ListPrinter();
  ListPrinter(const ListPrinter&) = delete;
  ListPrinter& operator=(const ListPrinter&) = delete;

  /// Asks for a printer with the print dialog (through UserPrompts), starting in `orientation`,
  /// and keeps it: true when a printer is held afterwards. Cancel keeps what was held before.
  bool selectPrinter(QWidget* owner, QPageLayout::Orientation orientation);
  /// Keeps `printer` as the chosen one, without asking (a PDF file, for example).
  void holdPrinter(std::unique_ptr<QPrinter> printer);
  /// The printer kept after selection, or nullptr.
  QPrinter* heldPrinter() const;

  /// `size` in printer device units: size x printer dpi / screen dpi, truncated; -1 without a
  /// held printer.
  int scaleToPrinter(int size) const;

  /// Prints the table `makeTable` gives with `options` on the held printer, asking for one first
  /// (in the options' orientation) when none is held; later prints keep the orientation chosen
  /// then. `makeTable` is called only once a printer is held (building the table may fit a list's
  /// columns on screen). False when no printer is chosen or the page engine fails (failureText()
  /// says why). A table without rows prints no page and gives true.
  bool print(QWidget* owner, const PrintOptions& options,
             const std::function<PrintedTable()>& makeTable, const QString& title);
  /// Why the last print returned false; empty after a print that succeeded.
  QString failureText() const;
  /// When the last print started, in UTC; invalid before the first.
  QDateTime printTime() const;

 private:
  std::unique_ptr<QPrinter> printer_;
  QString failureText_;
  QDateTime printTime_;
};

}  // namespace formivex
