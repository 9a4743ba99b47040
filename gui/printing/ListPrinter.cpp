/*
 * Obtains a printer when one is first needed, keeps it, and runs print jobs on it. print() wraps
 * the held printer in a PrinterCanvas, hands it to PrintPages() with the table, and copies the
 * outcome into the fields that failureText() and printTime() return.
 */
#include "printing/ListPrinter.h"

#include <QPrintDialog>
#include <QPrinter>

#include "printing/PrintPages.h"
#include "printing/PrinterCanvas.h"
#include "uikit/UserPrompts.h"

namespace formivex {

ListPrinter::ListPrinter() = default;

ListPrinter::~ListPrinter() = default;

bool ListPrinter::selectPrinter(QWidget* owner, QPageLayout::Orientation orientation) {
  // The new printer stays local until the dialog is accepted and the printer proves valid, so an
  // earlier choice survives both failures.
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setFullPage(false);
  printer->setPageOrientation(orientation);
  QPrintDialog dialog(printer.get(), owner);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  if (!UserPrompts::Current().runPrintDialog(dialog)) return false;
  if (!printer->isValid()) return false;
  holdPrinter(std::move(printer));
  return true;
}

void ListPrinter::holdPrinter(std::unique_ptr<QPrinter> printer) { printer_ = std::move(printer); }

QPrinter* ListPrinter::heldPrinter() const { return printer_.get(); }

int ListPrinter::scaleToPrinter(int size) const {
  if (!printer_) return -1;
  return ScaleToDpi(size, printer_->logicalDpiY());
}

bool ListPrinter::print(QWidget* owner, const PrintOptions& options,
                        const std::function<PrintedTable()>& makeTable, const QString& title) {
  // Cleared first so that an old failure does not outlive this run. If no printer is chosen,
  // printTime_ still holds the time of the previous run.
  failureText_.clear();
  if (!printer_ &&
      !selectPrinter(owner, options.landscape ? QPageLayout::Landscape : QPageLayout::Portrait)) {
    failureText_ = QStringLiteral("No printer was chosen.");
    return false;
  }
  PrinterCanvas canvas(*printer_);
  const PrintOutcome outcome = PrintPages(canvas, options, makeTable(), title);
  failureText_ = outcome.failureText;
  printTime_ = outcome.printTime;
  return outcome.printed;
}

QString ListPrinter::failureText() const { return failureText_; }

QDateTime ListPrinter::printTime() const { return printTime_; }

}  // namespace formivex
