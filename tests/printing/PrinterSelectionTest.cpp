// Asking for a printer once, keeping it, and converting font sizes to printer units.
#include <gtest/gtest.h>

#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include "printing/ListPrinter.h"
#include "tests/printing/ScriptedPrintPrompts.h"
#include "tests/support/TestSettings.h"

namespace formivex {
namespace {

class PrinterSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ClearSettings();
    table.columns = {{QStringLiteral("Formula")}};
    table.rows = {{QStringLiteral("C6H6")}};
  }

  bool print() {
    return printer.print(
        nullptr, options, [this] { return table; }, QStringLiteral("Listing"));
  }

  /// Accepts the print dialog with a PDF file as printer, noting what the dialog offered.
  void acceptToPdf() {
    prompts.printDialog = [this](QPrintDialog& dialog) {
      pageRangeOffered = dialog.testOption(QAbstractPrintDialog::PrintPageRange);
      selectionOffered = dialog.testOption(QAbstractPrintDialog::PrintSelection);
      fileOffered = dialog.testOption(QAbstractPrintDialog::PrintToFile);
      offeredOrientation = dialog.printer()->pageLayout().orientation();
      dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
      dialog.printer()->setOutputFileName(pdfPath());
      return true;
    };
  }
  QString pdfPath() const { return folder.filePath(QStringLiteral("list.pdf")); }

  QTemporaryDir folder;
  test::ScriptedPrintPrompts prompts;
  PrintedTable table;
  PrintOptions options;
  ListPrinter printer;
  bool pageRangeOffered = true;
  bool selectionOffered = true;
  bool fileOffered = false;
  QPageLayout::Orientation offeredOrientation = QPageLayout::Portrait;
};

TEST_F(PrinterSelectionTest, FirstPrintAsksOnceThenKeepsThePrinter) {
  acceptToPdf();
  options.landscape = true;
  ASSERT_TRUE(print());
  EXPECT_EQ(prompts.printDialogs, 1);
  EXPECT_FALSE(pageRangeOffered);
  EXPECT_FALSE(selectionOffered);
  EXPECT_TRUE(fileOffered);
  EXPECT_EQ(offeredOrientation, QPageLayout::Landscape);
  QPrinter* held = printer.heldPrinter();
  ASSERT_NE(held, nullptr);
  EXPECT_TRUE(QFile::exists(pdfPath()));

  // Later prints go to the same printer in the orientation chosen then, without asking.
  QFile::remove(pdfPath());
  options.landscape = false;
  ASSERT_TRUE(print());
  EXPECT_EQ(prompts.printDialogs, 1);
  EXPECT_EQ(printer.heldPrinter(), held);
  EXPECT_EQ(held->pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_TRUE(QFile::exists(pdfPath()));
}

TEST_F(PrinterSelectionTest, CancelLeavesNoPrinterAndAsksAgain) {
  prompts.printDialog = nullptr;  // cancel
  EXPECT_FALSE(print());
  EXPECT_EQ(printer.heldPrinter(), nullptr);
  EXPECT_EQ(printer.scaleToPrinter(10), -1);
  EXPECT_FALSE(printer.failureText().isEmpty());

  acceptToPdf();
  EXPECT_TRUE(print());
  EXPECT_EQ(prompts.printDialogs, 2);
  EXPECT_NE(printer.heldPrinter(), nullptr);
  EXPECT_TRUE(printer.failureText().isEmpty());
}

TEST_F(PrinterSelectionTest, EmptyListPrintsNothingAndSucceeds) {
  acceptToPdf();
  table.rows.clear();
  EXPECT_TRUE(print());
  EXPECT_NE(printer.heldPrinter(), nullptr);
  EXPECT_FALSE(QFile::exists(pdfPath()));  // a document without pages
  table.rows = {{QStringLiteral("C6H6")}};
  EXPECT_TRUE(print());
  EXPECT_TRUE(QFile::exists(pdfPath()));
  EXPECT_EQ(prompts.printDialogs, 1);
}

TEST_F(PrinterSelectionTest, PrinterThatCannotOpenFails) {
  auto pdf = std::make_unique<QPrinter>();
  pdf->setOutputFormat(QPrinter::PdfFormat);
  pdf->setOutputFileName(folder.filePath(QStringLiteral("missing/list.pdf")));
  printer.holdPrinter(std::move(pdf));
  EXPECT_FALSE(print());
  EXPECT_FALSE(printer.failureText().isEmpty());
  EXPECT_EQ(prompts.printDialogs, 0);
}

TEST_F(PrinterSelectionTest, SizesScaleToThePrinterDpi) {
  struct Case {
    int dpi;
    int size;
    int height;
  };
  // The offscreen screen has 96 dpi; results truncate toward zero.
  const std::vector<Case> cases = {{300, 12, 37}, {600, 10, 62}, {1200, 10, 125},
                                   {96, 10, 10},  {300, 0, 0},   {300, -12, -37}};
  for (const Case& c : cases) {
    auto pdf = std::make_unique<QPrinter>();
    pdf->setOutputFormat(QPrinter::PdfFormat);
    pdf->setResolution(c.dpi);
    printer.holdPrinter(std::move(pdf));
    EXPECT_EQ(printer.scaleToPrinter(c.size), c.height) << c.dpi << " dpi, size " << c.size;
  }
}

}  // namespace
}  // namespace formivex
