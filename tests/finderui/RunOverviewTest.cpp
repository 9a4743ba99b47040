// The run overview of a spectrum file: one row per spectrum that stays while spectra are chosen,
// the best candidates kept per spectrum and the full list searched again on demand, edits that
// keep the spectrum's context, and exports that equal the core's and the tool's texts.
#include <QAction>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>

#include "details/DetailsWidget.h"
#include "finderui/CandidateDetailsPanel.h"
#include "finderui/FragmentPlot.h"
#include "finderui/KeptResults.h"
#include "finderui/RunOverviewModel.h"
#include "finderui/RunOverviewPanel.h"
#include "finderui/SpectraListPanel.h"
#include "report/SpectrumSummary.h"
#include "tests/finderui/FinderFixture.h"

namespace formivex::test {
namespace {

using RunOverviewTest = FinderFixture;

// Caffeine with its two main fragments, aspirin deprotonated, and reserpine's m/z, which has
// more than kKeptCandidates candidates in the default box.
const QByteArray kRun =
    "BEGIN IONS\nTITLE=caffeine\nPEPMASS=195.0877\nCHARGE=1+\nION=[M+H]+\nRTINSECONDS=61.5\n"
    "138.0662 100\n110.0713 20\nEND IONS\n"
    "BEGIN IONS\nTITLE=aspirin\nPEPMASS=179.035\nCHARGE=1-\nION=[M-H]-\nRTINSECONDS=120\n"
    "135.0452 100\nEND IONS\n"
    "BEGIN IONS\nTITLE=reserpine\nPEPMASS=609.2807\nCHARGE=1+\n397.2122 100\n195.0652 40\n"
    "END IONS\n";

QString OverviewCell(const FinderWindow& window, int row, int column) {
  return window.overviewPanel()->model()->index(row, column).data().toString();
}

QStringList QueriesShown(const FinderWindow& window) {
  QStringList queries;
  for (const CandidateRow& row : window.candidates()->rows()) {
    if (!queries.contains(row.queryText)) queries << row.queryText;
  }
  return queries;
}

TEST_F(RunOverviewTest, TheOverviewSurvivesRowChangesAndFollowsTheList) {
  QTemporaryDir dir;
  auto window = OpenWindow();
  ASSERT_TRUE(window->openSpectra(WriteFile(dir, QStringLiteral("run.mgf"), kRun)));
  RunOverviewPanel* overview = window->overviewPanel();
  ASSERT_TRUE(overview->isVisible());
  ASSERT_EQ(overview->model()->rowCount(), 3);
  using M = RunOverviewModel;
  // The file's values before any search.
  EXPECT_EQ(OverviewCell(*window, 0, M::RetentionTime), "61.5");
  EXPECT_EQ(OverviewCell(*window, 1, M::IonType), "[M-H]-");
  EXPECT_TRUE(OverviewCell(*window, 0, M::Formula).isEmpty());

  // aspirin highlighted in the list, then Run all: its best candidate is the one selected.
  ClickRow(window->spectraPanel()->view(), 1);
  ASSERT_TRUE(WaitForRun(*window));
  QTest::mouseClick(window->spectraPanel()->runAllButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitForRun(*window));
  EXPECT_EQ(QueriesShown(*window), QStringList{"aspirin"});
  EXPECT_EQ(SelectedCell(*window, CandidateTableModel::Query), "aspirin");
  EXPECT_EQ(SelectedCell(*window, CandidateTableModel::Formula), "C9H8O4");
  EXPECT_EQ(overview->currentSpectrum(), 1);
  EXPECT_EQ(window->spectraPanel()->currentRow(), 1);
  EXPECT_EQ(OverviewCell(*window, 0, M::Formula), "C8H10N4O2");
  EXPECT_EQ(OverviewCell(*window, 1, M::Formula), "C9H8O4");
  EXPECT_EQ(OverviewCell(*window, 1, M::IonType), "[M-H]-");
  EXPECT_FALSE(OverviewCell(*window, 2, M::Formula).isEmpty());
  // The run keeps the best of each spectrum only.
  const std::shared_ptr<const QueryResult> reserpine = window->keptResults().result(2);
  ASSERT_TRUE(reserpine);
  ASSERT_EQ(reserpine->lists.size(), 1u);
  EXPECT_EQ(reserpine->lists[0].candidates.size(), kKeptCandidates);

  // Choosing overview rows shows each spectrum whole; the overview stays as it was.
  const QStringList before = [&] {
    QStringList cells;
    for (int row = 0; row < 3; ++row) cells << OverviewCell(*window, row, M::Formula);
    return cells;
  }();
  ClickRow(overview->view(), 2);
  ASSERT_TRUE(WaitForRun(*window));
  EXPECT_EQ(QueriesShown(*window), QStringList{"reserpine"});
  EXPECT_GT(window->candidates()->rowCount(), static_cast<int>(kKeptCandidates));
  EXPECT_EQ(window->spectraPanel()->currentRow(), 2);
  EXPECT_EQ(window->queryPanel()->mzEdit()->text(), "609.2807");
  ClickRow(overview->view(), 0);
  ASSERT_TRUE(WaitForRun(*window));
  EXPECT_EQ(QueriesShown(*window), QStringList{"caffeine"});
  EXPECT_EQ(SelectedCell(*window, CandidateTableModel::Formula), "C8H10N4O2");
  ASSERT_EQ(overview->model()->rowCount(), 3);
  for (int row = 0; row < 3; ++row)
    EXPECT_EQ(OverviewCell(*window, row, M::Formula), before[row]) << row;
  EXPECT_EQ(window->keptResults().count(), 3u);

  // Share sorts highest first at the first click; the filter keeps the matching spectra.
  QHeaderView* header = overview->view()->horizontalHeader();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(M::Share) + 5, header->height() / 2));
  const QAbstractItemModel* shown = overview->view()->model();
  EXPECT_GE(shown->index(0, M::Share).data(M::SortRole).toDouble(),
            shown->index(1, M::Share).data(M::SortRole).toDouble());
  EXPECT_GE(shown->index(1, M::Share).data(M::SortRole).toDouble(),
            shown->index(2, M::Share).data(M::SortRole).toDouble());
  Type(overview->filterEdit(), QStringLiteral("C9H8"));
  ASSERT_EQ(shown->rowCount(), 1);
  EXPECT_EQ(shown->index(0, M::Label).data().toString(), "aspirin");
  EXPECT_FALSE(window->running());  // filtering chose nothing
}

// A file opened while Run all runs ends that run (a short run may also finish while the file is
// read): nothing of the old file's spectra lands on the new file's rows.
TEST_F(RunOverviewTest, AFileOpenedDuringRunAllEndsTheRun) {
  QTemporaryDir dir;
  auto window = OpenWindow();
  ASSERT_TRUE(window->openSpectra(WriteFile(dir, QStringLiteral("run.mgf"), kRun)));
  QTest::mouseClick(window->spectraPanel()->runAllButton(), Qt::LeftButton);
  ASSERT_TRUE(window->running());
  const QByteArray other =
      "BEGIN IONS\nTITLE=glucose\nPEPMASS=203.0526\nCHARGE=1+\nION=[M+Na]+\nEND IONS\n"
      "BEGIN IONS\nTITLE=serine\nPEPMASS=106.0499\nCHARGE=1+\nION=[M+H]+\nEND IONS\n";
  ASSERT_TRUE(window->openSpectra(WriteFile(dir, QStringLiteral("other.mgf"), other)));
  ASSERT_TRUE(WaitForRun(*window));
  QTest::qWait(20);
  ASSERT_EQ(window->overviewPanel()->model()->rowCount(), 2);
  for (int row = 0; row < 2; ++row)
    EXPECT_TRUE(OverviewCell(*window, row, RunOverviewModel::Formula).isEmpty()) << row;
  EXPECT_EQ(window->keptResults().count(), 0u);
}

// Tolerance and Enter, the Find button, a changed element box: the same spectrum again under
// its ion type with its MS/MS peaks, never the panel's [M+H]+ alone.
TEST_F(RunOverviewTest, AnEditKeepsTheSpectrumsContext) {
  QTemporaryDir dir;
  auto window = OpenWindow();
  ASSERT_TRUE(window->openSpectra(WriteFile(dir, QStringLiteral("run.mgf"), kRun)));
  ClickRow(window->spectraPanel()->view(), 1);
  ASSERT_TRUE(WaitForRun(*window));
  QueryPanel* panel = window->queryPanel();
  const auto keptContext = [&](const char* what) {
    SCOPED_TRACE(what);
    ASSERT_GT(window->candidates()->rowCount(), 0);
    for (const CandidateRow& row : window->candidates()->rows()) {
      EXPECT_EQ(row.candidate.adduct, "[M-H]-");
      EXPECT_EQ(row.queryText, "aspirin");
      EXPECT_TRUE(row.candidate.fragments.has_value());
    }
    EXPECT_EQ(SelectedCell(*window, CandidateTableModel::Formula), "C9H8O4");
    FragmentPlot* plot = window->detailsPanel()->fragmentPlot();
    EXPECT_TRUE(plot->isVisible());
    EXPECT_TRUE(plot->peaksText().contains("135.0452"));
    EXPECT_EQ(window->shownSpectrum(), 1);
  };
  keptContext("chosen");
  Type(panel->toleranceEdit(), QStringLiteral("10"));
  QTest::keyClick(panel->toleranceEdit(), Qt::Key_Return);
  ASSERT_TRUE(window->running());
  ASSERT_TRUE(WaitForRun(*window));
  keptContext("tolerance and Enter");
  QTest::mouseClick(panel->findButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitForRun(*window));
  keptContext("Find");

  // Another m/z typed is a query of its own, with the panel's ion types.
  Type(panel->mzEdit(), QStringLiteral("195.0877"));
  QTest::keyClick(panel->mzEdit(), Qt::Key_Return);
  ASSERT_TRUE(WaitForRun(*window));
  EXPECT_EQ(window->shownSpectrum(), -1);
  for (const CandidateRow& row : window->candidates()->rows())
    EXPECT_EQ(row.candidate.adduct, "[M+H]+");
}

// Peaks pasted for a query are its cluster when Find searches it again.
TEST_F(RunOverviewTest, PastedPeaksAreScoredByFindAndAFilterThatHidesAllSaysSo) {
  auto window = OpenWindow();
  QueryPanel* panel = window->queryPanel();
  Type(panel->mzEdit(), QStringLiteral("195.0877"));
  QTest::keyClick(panel->mzEdit(), Qt::Key_Return);
  ASSERT_TRUE(WaitForRun(*window));
  window->detailsPanel()->peaksEdit()->setPlainText(
      QStringLiteral("195.0877\t100\n196.0906\t8.7\n196.0848\t1.5\n"));
  QTest::mouseClick(panel->findButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitForRun(*window));
  ASSERT_GT(window->candidates()->rowCount(), 0);
  for (const CandidateRow& row : window->candidates()->rows())
    EXPECT_TRUE(row.candidate.isotopeScore.has_value()) << row.candidate.formula.hillText();
  EXPECT_FALSE(SelectedCell(*window, CandidateTableModel::Isotopes).isEmpty());

  Type(window->filterEdit(), QStringLiteral("Xe"));
  EXPECT_EQ(window->resultsView()->model()->rowCount(), 0);
  EXPECT_TRUE(window->statusLabel()->text().startsWith("The filter hides all"))
      << window->statusLabel()->text().toStdString();
  EXPECT_EQ(window->detailsPanel()->detailsWidget(), nullptr);
  // A new search under the same filter says so too.
  QTest::mouseClick(panel->findButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitForRun(*window));
  EXPECT_TRUE(window->statusLabel()->text().contains("The filter hides all"));
  EXPECT_EQ(window->detailsPanel()->detailsWidget(), nullptr);
}

TEST_F(RunOverviewTest, TheExportsEqualTheCoreSummaryAndTheTool) {
  QTemporaryDir dir;
  const QString path = WriteFile(dir, QStringLiteral("run.mgf"), kRun);
  auto window = OpenWindow();
  ASSERT_TRUE(window->openSpectra(path));
  QTest::mouseClick(window->spectraPanel()->runAllButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitForRun(*window));
  ClickRow(window->overviewPanel()->view(), 2);  // one spectrum whole: the run stays
  ASSERT_TRUE(WaitForRun(*window));

  const auto trigger = [&](const char* text) {
    for (QAction* menu : window->menuBar()->actions()) {
      for (QAction* action : menu->menu()->actions()) {
        if (action->text().remove(u'&') == QString::fromLatin1(text)) return action->trigger();
      }
    }
    ADD_FAILURE() << text;
  };
  for (const SummaryFormat format : {SummaryFormat::Tsv, SummaryFormat::Csv}) {
    const bool csv = format == SummaryFormat::Csv;
    prompts.saveAnswer = dir.filePath(csv ? QStringLiteral("o.csv") : QStringLiteral("o.tsv"));
    trigger("Export run overview...");
    const QString written = ReadFile(*prompts.saveAnswer);
    EXPECT_EQ(written, QString::fromStdString(SpectrumSummaryText(
                           window->overviewPanel()->model()->searchedSummaries(), format)));
    const QStringList lines = written.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[1].startsWith(csv ? "caffeine,195.0877,61.5,C8H10N4O2,[M+H]+,"
                                        : "caffeine\t195.0877\t61.5\tC8H10N4O2\t[M+H]+\t"))
        << lines[1].toStdString();
  }
  for (const char* format : {"tsv", "json"}) {
    prompts.saveAnswer = dir.filePath(QStringLiteral("top.") + QString::fromLatin1(format));
    trigger("Export top candidates per spectrum...");
    EXPECT_EQ(ReadFile(*prompts.saveAnswer),
              RunTool({"--input", path, "--limit", "20", "--format", QString::fromLatin1(format)}))
        << format;
  }
}

// The texts of a chart's axes as drawn, which Qt Charts cuts to "..." when they lack room.
QStringList AxisTexts(QChartView* view) {
  QStringList texts;
  for (QGraphicsItem* item : view->scene()->items()) {
    if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
      texts << text->toPlainText();
  }
  return texts;
}

// At the opening size, with the MS/MS plot shown below it, the isotope plot keeps its numbers.
TEST_F(RunOverviewTest, BothPlotsKeepTheirAxisNumbersAtTheOpeningSize) {
  QTemporaryDir dir;
  auto window = OpenWindow();
  window->resize(1200, 720);
  ASSERT_TRUE(window->openSpectra(WriteFile(dir, QStringLiteral("run.mgf"), kRun)));
  ClickRow(window->spectraPanel()->view(), 0);
  ASSERT_TRUE(WaitForRun(*window));
  ASSERT_TRUE(window->detailsPanel()->fragmentPlot()->isVisible());
  DetailsWidget* details = window->detailsPanel()->detailsWidget();
  ASSERT_NE(details, nullptr);
  QTest::qWait(100);  // the layout settles
  auto* isotopes = details->findChild<QChartView*>();
  ASSERT_NE(isotopes, nullptr);
  for (QChartView* view :
       {isotopes, window->detailsPanel()->fragmentPlot()->findChild<QChartView*>()}) {
    ASSERT_NE(view, nullptr);
    const QStringList texts = AxisTexts(view);
    EXPECT_TRUE(texts.contains("0")) << texts.join(u'|').toStdString();
    for (const QString& text : texts) {
      EXPECT_FALSE(text.contains(QStringLiteral("...")) || text.contains(QChar(0x2026)))
          << text.toStdString() << " of " << texts.join(u'|').toStdString();
    }
  }
}

}  // namespace
}  // namespace formivex::test
