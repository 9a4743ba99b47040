// The Finder's printout on a real PDF printer, read back with pdftotext: the query on every
// page; and the candidate table's row menu.
#include <QMenu>
#include <QPrinter>
#include <QStandardPaths>
#include <QTimer>

#include "finderui/SpectraListPanel.h"
#include "finderui/WhyNotPanel.h"
#include "tests/finderui/FinderFixture.h"

namespace formivex::test {
namespace {

using FinderPrintTest = FinderFixture;

// Reserpine's m/z has a few hundred candidates in the default box: several pages.
const QByteArray kReserpine =
    "BEGIN IONS\nTITLE=reserpine\nPEPMASS=609.2807\nCHARGE=1+\nION=[M+H]+\n397.2122 100\n"
    "195.0652 40\nEND IONS\n";

// The spectrum's run fills the table, Ctrl+P prints it into a PDF through a printer handed over
// beforehand, and pdftotext turns that file back into text that is checked page by page.
TEST_F(FinderPrintTest, EveryPrintedPageCarriesTheQuery) {
  QTemporaryDir dir;
  auto window = OpenWindow();
  ASSERT_TRUE(window->openSpectra(WriteFile(dir, QStringLiteral("r.mgf"), kReserpine)));
  ASSERT_TRUE(window->runSpectrum(0));
  ASSERT_TRUE(WaitForRun(*window));
  // A long table is a precondition: with a single page, the check for at least two pages further
  // down would fail.
  ASSERT_GT(window->candidates()->rowCount(), 100);

  const QString pdf = dir.filePath(QStringLiteral("candidates.pdf"));
  // Format and file name are set before the move, since this pointer is null once holdPrinter has
  // taken the printer.
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(pdf);
  window->printer().holdPrinter(std::move(printer));
  QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
  EXPECT_TRUE(prompts.messages.empty());

  // The skip comes after printing, so the key press and the check for prompts still run on a
  // machine without pdftotext.
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext is not installed";
  QProcess tool;
  tool.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  ASSERT_TRUE(tool.waitForFinished(60000));
  // pdftotext ends each page with a form feed, so the split gives one string per page and drops
  // the empty piece after the last one.
  const QStringList pages =
      QString::fromUtf8(tool.readAllStandardOutput()).split(u'\f', Qt::SkipEmptyParts);
  ASSERT_GE(pages.size(), 2);
  for (qsizetype page = 0; page < pages.size(); ++page) {
    // Line breaks and runs of spaces become single spaces, so a heading that wraps on paper still
    // matches.
    const QString text = pages[page].simplified();
    if (text.isEmpty()) continue;
    for (const char* line :
         {"Spectrum reserpine, precursor m/z 609.2807; tolerance 5 ppm", "Ion types: [M+H]+",
          "Elements: auto, C0-170 H0-300 N0-60 O0-80", "Printed "})
      EXPECT_TRUE(text.contains(QString::fromLatin1(line)))
          << "page " << page + 1 << ": " << line << " in " << text.left(400).toStdString();
  }
}

// Opens the row menu at `row` of the table and picks `action` with the keyboard.
void PickFromRowMenu(FinderWindow& window, int row, const QString& action) {
  // The timer is queued before the event is sent because sendEvent has to stay inside the menu's
  // event loop until the menu closes. The lambda holds references to locals, so it must run before
  // this function returns.
  QTableView* view = window.resultsView();
  const QPoint at =
      view->visualRect(view->model()->index(row, CandidateTableModel::Formula)).center();
  bool picked = false;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // A failed assertion leaves only the lambda; `picked` then stays false and the check at the
    // end reports it too.
    ASSERT_NE(menu, nullptr);
    for (QAction* item : menu->actions()) {
      if (item->text() == action) {
        menu->setActiveAction(item);
        picked = true;
      }
    }
    // Without a matching item, Escape closes the menu so that sendEvent can return.
    QTest::keyClick(menu, picked ? Qt::Key_Return : Qt::Key_Escape);
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
  QApplication::sendEvent(view->viewport(), &event);
  EXPECT_TRUE(picked) << action.toStdString();
}

TEST_F(FinderPrintTest, TheRowMenuCopiesAFormulaOrARowAndAsksWhyNot) {
  auto window = OpenWindow();
  Type(window->queryPanel()->mzEdit(), QStringLiteral("195.0877"));
  QTest::keyClick(window->queryPanel()->mzEdit(), Qt::Key_Return);
  ASSERT_TRUE(WaitForRun(*window));
  ASSERT_GE(window->resultsView()->model()->rowCount(), 2);
  // Row 1 is the second row, so an action that took the first row instead would be noticed.
  const QString second = ShownFormulas(*window)[1];

  QApplication::clipboard()->clear();
  PickFromRowMenu(*window, 1, QStringLiteral("Copy formula"));
  EXPECT_EQ(QApplication::clipboard()->text(), second);

  PickFromRowMenu(*window, 1, QStringLiteral("Copy row"));
  const QStringList lines = QApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);  // the titles and the row
  EXPECT_TRUE(lines[0].contains("Formula"));
  // The list's contains compares whole cells, so a longer formula that merely includes this one
  // does not pass.
  EXPECT_TRUE(lines[1].split(u'\t').contains(second)) << lines[1].toStdString();

  PickFromRowMenu(*window, 1, QStringLiteral("Why not ..."));
  EXPECT_EQ(window->whyNotPanel()->formulaEdit()->text(), second);
  // The field the window gives the focus to (the offscreen platform leaves the window
  // inactive after a popup).
  EXPECT_EQ(window->focusWidget(), window->whyNotPanel()->formulaEdit());
}

}  // namespace
}  // namespace formivex::test
