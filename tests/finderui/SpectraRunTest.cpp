// Spectrum files: opened or dropped, listed, one spectrum or all searched as `find --input`
// searches them, and the MS/MS plot of the chosen candidate.
#include <QAbstractItemModelTester>
#include <QAction>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>

#include "finderui/CandidateDetailsPanel.h"
#include "finderui/FragmentPlot.h"
#include "finderui/RunOverviewModel.h"
#include "finderui/RunOverviewPanel.h"
#include "finderui/SpectraListPanel.h"
#include "finderui/SpectrumListModel.h"
#include "tests/finderui/FinderFixture.h"

namespace formivex::test {
namespace {

using SpectraRunTest = FinderFixture;

// The macro must expand to a string literal, since it is joined to the file name at compile time.
const QString kFeatures = QStringLiteral(FORMIVEX_SPECTRA_TEST_DATA "/features.mgf");

// Element rows as `--elements` reads them.
std::string RangesOf(const std::vector<ElementRowText>& rows) {
  std::string ranges;
  // The space goes before each row but the first: C 0 to 170 and H 0 to 300 give "C0-170 H0-300".
  for (const ElementRowText& row : rows)
    ranges += (ranges.empty() ? "" : " ") + row.symbol + row.min + '-' + row.max;
  return ranges;
}

QString Cell(const SpectraListPanel& panel, int row, int column) {
  return panel.model()->index(row, column).data().toString();
}

TEST_F(SpectraRunTest, OpenedFileListsItsSpectra) {
  auto window = OpenWindow();
  // Attached before the file is opened, so the model's changes while it fills are checked as well.
  // A breach of the model rules ends the program. Declared after the window, the tester is also
  // destroyed before the model it watches.
  QAbstractItemModelTester tester(window->spectraPanel()->model(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  prompts.openAnswer = kFeatures;
  // Shift tells this shortcut from plain Ctrl+O, which opens a peak list.
  QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(prompts.openQuestions, 1);
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_TRUE(window->spectraDock()->isVisible());
  const SpectraListPanel& panel = *window->spectraPanel();
  // Label, precursor m/z, ion type, MS/MS and MS1 peaks; the MS1 blocks joined to their
  // features.
  const QStringList expected[] = {{"caffeine", "195.0877", "[M+H]+", "2", "2"},
                                  {"2", "181.072", "[M+H]+", "1", "2"},
                                  {"3", "179.035", "[M-H]-", "1", "0"},
                                  {"spectrum 6", "180.0655", "", "1", "0"}};
  ASSERT_EQ(panel.model()->rowCount(), 4);
  // The cells are compared as displayed, counts included. The last spectrum states no ion type,
  // which has to show as an empty cell and not as a guess.
  for (int row = 0; row < 4; ++row) {
    QStringList cells;
    for (int column = 0; column < SpectrumListModel::ColumnCount; ++column)
      cells << Cell(panel, row, column);
    EXPECT_EQ(cells, expected[row]) << row;
  }
  // Opening a file only lists it; a search waits for a chosen row or Run all.
  EXPECT_FALSE(window->running());
}

TEST_F(SpectraRunTest, ChoosingASpectrumSearchesItUnderItsOwnIonType) {
  auto window = OpenWindow();
  ASSERT_TRUE(window->openSpectra(kFeatures));
  const SpectraListPanel& panel = *window->spectraPanel();
  // The panel asks for [M+H]+ only: the third spectrum's [M-H]- comes from the file.
  struct Case {
    int row;
    const char* mz;
    const char* best;
    const char* adduct;
  };
  // The first case agrees with the panel's own ion type and could not tell the two sources apart;
  // the second can. Aspirin, 180.0423, less a proton of 1.0073 gives 179.0350, so C9H8O4 is found
  // only if the search runs under [M-H]-.
  for (const Case& c :
       {Case{0, "195.0877", "C8H10N4O2", "[M+H]+"}, Case{2, "179.035", "C9H8O4", "[M-H]-"}}) {
    ClickRow(panel.view(), c.row);
    EXPECT_TRUE(window->running()) << c.row;
    ASSERT_TRUE(WaitForRun(*window));
    EXPECT_EQ(window->queryPanel()->mzEdit()->text(), c.mz);
    EXPECT_EQ(SelectedCell(*window, CandidateTableModel::Formula), c.best) << c.row;
    // Every row is checked, not just the selected one, since a search under an additional ion type
    // could still put the right formula first.
    for (const CandidateRow& row : window->candidates()->rows())
      EXPECT_EQ(row.candidate.adduct, c.adduct) << c.row;
  }
}

// Stepping through the list: a spectrum chosen while another one's search runs replaces it; a
// click never drops a Run all.
TEST_F(SpectraRunTest, TheNewestChosenSpectrumWinsButRunAllIsKept) {
  auto window = OpenWindow();
  ASSERT_TRUE(window->openSpectra(kFeatures));
  const SpectraListPanel& panel = *window->spectraPanel();
  ClickRow(panel.view(), 0);
  // Clicked without a wait, so it meets the first spectrum's search still running. The status
  // names the spectrum that will follow by its label, "3", which is the one in row 2.
  ClickRow(panel.view(), 2);
  EXPECT_EQ(window->statusLabel()->text(), "Stopping the running search for 3...");
  // Waiting for one run to end would not do, because two follow each other and the window may be
  // idle between them. This asks for the final state instead: idle, with rows, all under the given
  // ion type. The test for empty rows is needed because all_of is true for an empty list. The rows
  // are fetched anew at each call, as a run replaces them.
  const auto settledOn = [&](const char* adduct) {
    const std::vector<CandidateRow>& rows = window->candidates()->rows();
    return !window->running() && !rows.empty() &&
           std::all_of(rows.begin(), rows.end(),
                       [&](const CandidateRow& row) { return row.candidate.adduct == adduct; });
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return settledOn("[M-H]-"); }, 30000));
  EXPECT_EQ(window->queryPanel()->mzEdit()->text(), "179.035");
  EXPECT_EQ(SelectedCell(*window, CandidateTableModel::Formula), "C9H8O4");

  QTest::mouseClick(panel.runAllButton(), Qt::LeftButton);
  ASSERT_TRUE(window->running());
  // The click starts no search but still moves the highlight from the third spectrum to the first,
  // which is why the table lists caffeine when the run is over.
  ClickRow(panel.view(), 0);
  EXPECT_TRUE(window->running());
  ASSERT_TRUE(WaitForRun(*window));
  // A search waiting its turn would start from the event loop, so the loop gets time to run before
  // the window is checked to be idle.
  QTest::qWait(50);  // nothing was queued behind the run
  EXPECT_FALSE(window->running());
  // Every spectrum kept; the table lists the one highlighted.
  EXPECT_EQ(window->keptResults().count(), 4u);
  QStringList queries;
  for (const CandidateRow& row : window->candidates()->rows()) {
    if (!queries.contains(row.queryText)) queries << row.queryText;
  }
  EXPECT_EQ(queries, QStringList{"caffeine"});
}

TEST_F(SpectraRunTest, TheFragmentPlotColoursAndLabelsExplainedPeaksAndGreysTheRest) {
  // Protonated caffeine's two main fragments and a peak no part of it explains.
  QTemporaryDir dir;
  const QString path = WriteFile(dir, QStringLiteral("caffeine.mgf"),
                                 "BEGIN IONS\nTITLE=caffeine\nPEPMASS=195.0877\nCHARGE=1+\n"
                                 "ION=[M+H]+\n110.0713 20\n123.4567 30\n138.0662 100\nEND IONS\n");
  auto window = OpenWindow();
  ASSERT_TRUE(window->openSpectra(path));
  ClickRow(window->spectraPanel()->view(), 0);
  ASSERT_TRUE(WaitForRun(*window));
  // The plot belongs to the selected candidate. With another formula selected, the labels expected
  // below would not apply, so the test stops here.
  ASSERT_EQ(SelectedCell(*window, CandidateTableModel::Formula), "C8H10N4O2");
  FragmentPlot* plot = window->detailsPanel()->fragmentPlot();
  ASSERT_TRUE(plot->isVisible());

  QStringList labels;
  QList<QPointF> grey, coloured;
  // The two kinds of series have separate parts: scatter series carry the labels and line series
  // the sticks. The name of a line series tells grey from coloured.
  for (QAbstractSeries* series : plot->chart()->series()) {
    if (auto* scatter = qobject_cast<QScatterSeries*>(series)) {
      // The format text, normally a pattern for printing coordinates, holds the finished label
      // itself, so it can be read back as it is drawn.
      if (scatter->pointLabelsVisible()) labels << scatter->pointLabelsFormat();
    } else if (auto* line = qobject_cast<QLineSeries*>(series)) {
      (line->name() == "Unexplained" ? grey : coloured) += line->points();
    }
  }
  // Sorted so that the comparison does not depend on the order in which the series were added.
  labels.sort();
  EXPECT_EQ(labels, (QStringList{"C5H8N3+", "C6H8N3O+"}));
  // Grey: only the unexplained peak, up.
  EXPECT_TRUE(grey.contains(QPointF(123.4567, 30)));
  // Only the m/z is compared, which leaves other points of the same stick, such as its foot on the
  // axis, free to have another height.
  for (const QPointF& point : grey) EXPECT_TRUE(point.x() == 123.4567) << point.x();
  // Coloured: the explained peaks up, their calculated m/z down.
  EXPECT_TRUE(coloured.contains(QPointF(138.0662, 100)));
  EXPECT_TRUE(coloured.contains(QPointF(110.0713, 20)));
  int down = 0;
  // Each comparison adds 0 or 1. Two explained peaks must give exactly two points below the axis,
  // one for each calculated m/z.
  for (const QPointF& point : coloured) down += point.y() < 0;
  EXPECT_EQ(down, 2);

  // Fragment and loss have to add up to the precursor: C6H8N3O+ and C2H3NO together make
  // C8H11N4O2+, which is caffeine with its proton.
  const QString explained = plot->peakText(138.0662);
  for (const char* part :
       {"m/z 138.0662", "intensity 100.0 %", "fragment C6H8N3O+", "loss C2H3NO", "ppm"})
    EXPECT_TRUE(explained.contains(part)) << part << " in " << explained.toStdString();
  // The position need not hit a peak exactly: 123.4 is 0.0567 away from the grey peak and more
  // than 13 from the others, so the text is that of the grey one.
  EXPECT_TRUE(plot->peakText(123.4).contains("not explained"));
}

TEST_F(SpectraRunTest, RunAllAnnotatesEverySpectrumAndExportsWhatTheToolWrites) {
  QTemporaryDir dir;
  auto window = OpenWindow();
  ASSERT_TRUE(window->openSpectra(kFeatures));
  QTest::mouseClick(window->spectraPanel()->runAllButton(), Qt::LeftButton);
  EXPECT_TRUE(window->running());
  EXPECT_TRUE(window->progressBar()->isVisible());
  // One step for each listed spectrum.
  EXPECT_EQ(window->progressBar()->maximum(), 4);
  ASSERT_TRUE(WaitForRun(*window));

  QStringList labels;
  const RunOverviewModel* overview = window->overviewPanel()->model();
  // The model's own rows are read, not those of the sorted and filtered view, so the labels come
  // in file order.
  for (int row = 0; row < overview->rowCount(); ++row) {
    EXPECT_FALSE(overview->index(row, RunOverviewModel::Formula).data().toString().isEmpty());
    labels << overview->index(row, RunOverviewModel::Label).data().toString();
  }
  EXPECT_EQ(labels, (QStringList{"caffeine", "2", "3", "spectrum 6"}));
  EXPECT_EQ(window->keptResults().count(), 4u);

  // Save writes every spectrum's kept candidates, read back from where the run put them.
  for (const char* format : {"tsv", "csv", "json"}) {
    prompts.saveAnswer = dir.filePath(QStringLiteral("out.") + QString::fromLatin1(format));
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    // The tool gets no --limit, so its default output has to agree with the number of candidates
    // the run keeps for each spectrum.
    EXPECT_EQ(ReadFile(*prompts.saveAnswer),
              RunTool({"--input", kFeatures, "--format", QString::fromLatin1(format)}))
        << format;
  }

  // The third spectrum chosen: its candidates plot its one MS/MS peak.
  ClickRow(window->spectraPanel()->view(), 2);
  ASSERT_TRUE(WaitForRun(*window));
  const std::vector<CandidateRow>& rows = window->candidates()->rows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front().queryText, "3");
  // Each peak has a line of its own, and skipping empty parts keeps a closing line break from
  // counting as another.
  const QStringList plotted =
      window->detailsPanel()->fragmentPlot()->peaksText().split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(plotted.size(), 2);  // a header and the peak
  EXPECT_TRUE(plotted[1].startsWith("135.0452\t100.0")) << plotted[1].toStdString();
}

// Spectra that state no ion type, as many exports give them: atrazine with its chlorine
// cluster in MS1, caffeine, aspirin deprotonated.
const QByteArray kNoIonTypes =
    "BEGIN IONS\nFEATURE_ID=1\nMSLEVEL=1\nPEPMASS=216.1010\nCHARGE=1+\n"
    "216.1010 100\n217.1040 9.9\n218.0981 32.4\n219.1010 3.2\nEND IONS\n"
    "BEGIN IONS\nFEATURE_ID=1\nMSLEVEL=2\nTITLE=atrazine\nPEPMASS=216.1010\nCHARGE=1+\n"
    "174.0541 100\n132.0323 20\n104.0010 10\nEND IONS\n"
    "BEGIN IONS\nTITLE=caffeine\nPEPMASS=195.0877\nCHARGE=1+\n138.0662 100\n110.0713 20\n"
    "END IONS\n"
    "BEGIN IONS\nTITLE=aspirin\nPEPMASS=179.0350\nCHARGE=1-\n135.0452 100\nEND IONS\n";

// The label, adduct, formula and fit flags of each rank-1 row of `find`'s tsv.
QString BestRowsOfTool(const QString& tsv) {
  // The text must hold at least its title line, because takeFirst may not be called on an empty
  // list. Taking the titles out also leaves only data rows for the loop.
  QStringList lines = tsv.split(u'\n', Qt::SkipEmptyParts);
  const QStringList titles = lines.takeFirst().split(u'\t');
  QStringList best;
  for (const QString& line : lines) {
    const QStringList cells = line.split(u'\t');
    // Cells are found by title, so the order of the columns does not matter. For an unknown title
    // indexOf gives -1, and value then returns an empty string instead of reading outside the
    // list.
    const auto cell = [&](const char* title) { return cells.value(titles.indexOf(title)); };
    if (cell("rank") == u"1")
      best << QStringList{cell("label"), cell("adduct"), cell("formula"), cell("fit_flags")}.join(
          u' ');
  }
  return best.join(u'\n');
}

QString BestRowsOfOverview(const FinderWindow& window) {
  using M = RunOverviewModel;
  // Builds the same text as BestRowsOfTool: label, ion type, formula and flags joined by spaces,
  // one line for each spectrum in file order. Both must keep this order, or equal results would
  // compare as different. A spectrum without flags ends in a space on both sides.
  const M* model = window.overviewPanel()->model();
  QStringList best;
  for (int row = 0; row < model->rowCount(); ++row) {
    QStringList cells;
    for (const int column : {M::Label, M::IonType, M::Formula})
      cells << model->index(row, column).data().toString();
    // The window lists the flags as words of a sentence, files join them with ";".
    cells << model->index(row, M::Flags).data().toString().replace(QStringLiteral(", "), ";");
    // By now two flags shown as "a, b" have become "a;b", as in the tool's column.
    best << cells.join(u' ');
  }
  return best.join(u'\n');
}

// Run all and "Export top candidates per spectrum" give what `find --input FILE` writes: the
// usual ion types where a spectrum states none, each spectrum's own auto box; the panel's
// choices give what the matching options write.
TEST_F(SpectraRunTest, RunAllSearchesSpectraAsTheToolDoesAndThePanelChoicesAsItsOptions) {
  QTemporaryDir dir;
  const QString path = WriteFile(dir, QStringLiteral("unknowns.mgf"), kNoIonTypes);
  auto window = OpenWindow();
  ASSERT_TRUE(window->openSpectra(path));
  QueryPanel* panel = window->queryPanel();
  QString status;  // as the run ends
  // Does one full round: run all spectra, note the status, export the top candidates through the
  // menu and return the written text. It is called once with the opening choices and once with the
  // panel's, so both rounds are compared in the same way.
  const auto runAllAndExport = [&] {
    QTest::mouseClick(window->spectraPanel()->runAllButton(), Qt::LeftButton);
    EXPECT_TRUE(WaitForRun(*window));
    // Read before the export, which could put a message of its own in the status line.
    status = window->statusLabel()->text();
    prompts.saveAnswer = dir.filePath(QStringLiteral("top.tsv"));
    for (QAction* menu : window->menuBar()->actions()) {
      for (QAction* action : menu->menu()->actions()) {
        // Menu texts may contain "&" to mark a shortcut letter. It is removed from a copy, so the
        // action keeps its text.
        if (action->text().remove(u'&') == u"Export top candidates per spectrum...")
          action->trigger();
      }
    }
    return ReadFile(*prompts.saveAnswer);
  };

  // With no further options the tool uses its defaults: tab-separated text, its usual ion types
  // and the auto box.
  const QString tool = RunTool({"--input", path});
  EXPECT_EQ(runAllAndExport(), tool);
  // The exported file is already known to match; this checks that the overview on screen shows the
  // same best rows. Plain strings make a failure readable.
  EXPECT_EQ(BestRowsOfOverview(*window).toStdString(), BestRowsOfTool(tool).toStdString());
  // Atrazine states no ion type, so [M+H]+ had to be picked from the usual ones: C8H14ClN5,
  // 215.0938, plus a proton gives 216.1010. The chlorine shows in MS1, where 218.0981 lies 1.9971
  // higher at about a third of the intensity.
  EXPECT_TRUE(BestRowsOfOverview(*window).startsWith("atrazine [M+H]+ C8H14ClN5"));
  for (const char* said :
       {"Positive spectra that state no ion type are searched as [M+H]+, [M+Na]+",
        "negative spectra that state no ion type are searched as [M-H]-",
        "the first: atrazine (C0-170 H0-300 N0-60 O0-80 P0-10 S0-15 Cl0-1)"})
    EXPECT_TRUE(status.contains(said)) << said << " in " << status.toStdString();
  EXPECT_TRUE(window->spectraPanel()->messagesEdit()->toPlainText().contains(
      "Positive spectra that state no ion type are searched as"));
  const QStringList printed = window->printedQuery();
  ASSERT_EQ(printed.size(), 4);
  EXPECT_TRUE(printed[2].startsWith("Elements: auto, C0-170")) << printed[2].toStdString();

  // The element table and the adducts checked, as --elements and --adduct give them.
  const QString table = QString::fromStdString(RangesOf(panel->elementTable()->rows()));
  // The entries of both boxes must stay in the order of their enums, since the value of the enum
  // is used as the index.
  panel->spectrumElementsBox()->setCurrentIndex(static_cast<int>(SpectrumElements::Table));
  panel->spectrumIonTypesBox()->setCurrentIndex(static_cast<int>(SpectrumIonTypes::Checked));
  // Clicked near the left edge, where the check mark is, because the middle of a wide box can lie
  // beyond its text and miss. The click adds [M-H]- to the [M+H]+ already checked, which is why
  // the tool is given both.
  QTest::mouseClick(panel->adductBox(4), Qt::LeftButton, {}, QPoint(4, 4));  // [M-H]-
  const QString narrowed =
      RunTool({"--input", path, "--elements", table, "--adduct", "[M+H]+", "--adduct", "[M-H]-"});
  EXPECT_EQ(runAllAndExport(), narrowed);
  EXPECT_EQ(BestRowsOfOverview(*window).toStdString(), BestRowsOfTool(narrowed).toStdString());
  // Atrazine's best formula held chlorine under the auto box, so its absence shows that the
  // element table is now in force.
  EXPECT_FALSE(BestRowsOfOverview(*window).contains("Cl"));
  // The checked ion types answer for spectra that state none, so there is no assumption left to
  // report.
  EXPECT_FALSE(status.contains("state no ion type"));

  // Both choices come back at the next start.
  window->close();
  // The new window is built before the assignment destroys the old one, so the choices have to be
  // stored by the time close returns. From here on the panel pointer belongs to a destroyed
  // window, and the checks below ask the new window for its panel.
  window = OpenWindow();
  EXPECT_EQ(window->queryPanel()->inputs().spectrumElements, SpectrumElements::Table);
  EXPECT_EQ(window->queryPanel()->inputs().spectrumIonTypes, SpectrumIonTypes::Checked);
}

// Picking a preset is choosing the box: spectra search it from then on.
TEST_F(SpectraRunTest, AnEditedElementTableIsTheBoxOfSpectra) {
  auto window = OpenWindow();
  QComboBox* elements = window->queryPanel()->spectrumElementsBox();
  // Checked first, so that the value after the preset is known to be a change and not the starting
  // state.
  EXPECT_EQ(elements->currentIndex(), static_cast<int>(SpectrumElements::Auto));
  window->queryPanel()->elementTable()->applyPreset(2);  // CHNOPS + halogens
  EXPECT_EQ(elements->currentIndex(), static_cast<int>(SpectrumElements::Table));
}

TEST_F(SpectraRunTest, AFileThatCannotBeReadIsReportedAndTheListStays) {
  QTemporaryDir dir;
  auto window = OpenWindow();
  ASSERT_TRUE(window->openSpectra(kFeatures));
  struct Case {
    QString path;
    const char* says;
  };
  const Case cases[] = {
      {dir.filePath(QStringLiteral("missing.mgf")), "Cannot read"},
      {dir.path(), "a folder"},
      {WriteFile(dir, QStringLiteral("words.txt"), "not a spectrum\n"), "no spectrum"},
      {WriteFile(dir, QStringLiteral("bad.mgf"), "BEGIN IONS\nPEPMASS=abc\n100 1\nEND IONS\n"),
       "line 2: PEPMASS"},
  };
  for (const Case& c : cases) {
    // Messages pile up over the cases, so the count is taken before each call; every failure must
    // add exactly one.
    const std::size_t asked = prompts.messages.size();
    EXPECT_FALSE(window->openSpectra(c.path));
    ASSERT_EQ(prompts.messages.size(), asked + 1) << c.path.toStdString();
    const QString text = prompts.messages.back().text;
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(c.path))) << text.toStdString();
    EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
    // A failed file must leave the earlier one in place, name and rows together, so the list may
    // be replaced only after the new file has been read.
    EXPECT_EQ(window->spectraPanel()->fileName(), "features.mgf");
    EXPECT_EQ(window->spectraPanel()->model()->rowCount(), 4);
  }
}

TEST_F(SpectraRunTest, ADroppedFileIsListedWithTheReadersMessagesAndItsSkippedCount) {
  QTemporaryDir dir;
  const QString path =
      WriteFile(dir, QStringLiteral("some.mgf"),
                "BEGIN IONS\nTITLE=good\nPEPMASS=195.0877\n138.0662 100\nEND IONS\n"
                "BEGIN IONS\nTITLE=bad\nPEPMASS=195,0877\n138.0662 100\nEND IONS\n");
  auto window = OpenWindow();
  QMimeData mime;
  // The drop follows the same path as for a peak list, so it is the window that has to tell the
  // two kinds of file apart.
  mime.setUrls({QUrl::fromLocalFile(path)});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  EXPECT_FALSE(window->running());  // listed, not run as a peak list
  // A file with at least one readable spectrum opens without a message box. The spectrum with the
  // decimal comma is left out and reported in the panel instead.
  EXPECT_TRUE(prompts.messages.empty());
  ASSERT_EQ(window->spectraPanel()->model()->rowCount(), 1);
  EXPECT_EQ(Cell(*window->spectraPanel(), 0, SpectrumListModel::Label), "good");
  EXPECT_TRUE(window->spectraPanel()->messagesEdit()->toPlainText().contains("line 8: PEPMASS"));
  EXPECT_TRUE(window->statusLabel()->text().contains("1 skipped"));
}

}  // namespace
}  // namespace formivex::test
