// Peak lists: opened or dropped, run in the background with progress and Cancel.
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <limits>

#include "finderui/RunMemory.h"
#include "finderui/SpectraListPanel.h"
#include "tests/finderui/FinderFixture.h"

namespace formivex::test {
namespace {

using PeakListRunTest = FinderFixture;

// The rows reach their compounds through different ions. Caffeine leaves its adduct cell empty,
// while the other two name theirs: glucose, 180.0634, plus a sodium ion gives 203.0526, and
// ibuprofen, 206.1307, less a proton gives 205.1234.
const QByteArray kPeaks =
    "mz\tlabel\tadduct\n"
    "195.0879\tcaffeine\t\n"
    "203.0526\tglucose\t[M+Na]+\n"
    "205.1234\tibuprofen\t[M-H]-\n";

TEST_F(PeakListRunTest, OpenedListRunsWithProgressAndGivesTheToolsCandidates) {
  QTemporaryDir dir;
  const QString path = WriteFile(dir, QStringLiteral("peaks.tsv"), kPeaks);
  auto window = OpenWindow();
  QSignalSpy progress(window.get(), &FinderWindow::runEnded);
  // The answer is set before the key press because the file question is asked while the shortcut
  // is handled.
  prompts.openAnswer = path;
  QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(prompts.openQuestions, 1);
  EXPECT_TRUE(window->running());
  EXPECT_TRUE(window->progressBar()->isVisible());
  EXPECT_TRUE(window->cancelButton()->isVisible());
  // One step for each query: the title line does not count, so four lines give 3.
  EXPECT_EQ(window->progressBar()->maximum(), 3);
  ASSERT_TRUE(WaitForRun(*window));
  EXPECT_FALSE(window->progressBar()->isVisible());
  EXPECT_FALSE(window->cancelButton()->isVisible());

  // Every row names its query; each peak found its compound.
  QStringList queries;
  // A query has a row for each of its candidates. Taking each label once, at its first row, makes
  // the comparison below check the order of the list as well as its contents.
  for (const CandidateRow& row : window->candidates()->rows()) {
    if (!queries.contains(row.queryText)) queries << row.queryText;
  }
  EXPECT_EQ(queries, (QStringList{"caffeine", "glucose", "ibuprofen"}));
  const QStringList formulas = ShownFormulas(*window);
  // Only presence is asked for, not rank: other formulas may fit the same m/z.
  for (const char* formula : {"C8H10N4O2", "C6H12O6", "C13H18O2"})
    EXPECT_TRUE(formulas.contains(QString::fromLatin1(formula))) << formula;

  // The export is the command line's output for the same list, byte for byte.
  for (const char* format : {"tsv", "csv", "json"}) {
    // On the window's side nothing but the file's ending changes between passes, so the ending has
    // to choose the format.
    prompts.saveAnswer = dir.filePath(QStringLiteral("out.") + QString::fromLatin1(format));
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadFile(*prompts.saveAnswer),
              RunTool({"--peaks", path, "--format", QString::fromLatin1(format)}))
        << format;
  }
}

TEST(RunMemory, TheBoundCountsEachQuerysCandidatesAndPeaksAndNeverWraps) {
  constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max();
  struct Case {
    std::size_t queries;
    std::optional<std::size_t> limit;
    std::size_t peaks;
    std::size_t bytes;
  };
  // No limit counts as kWholeListCandidates for each query. Peaks cost 32 bytes each and are added
  // once, not once per query: 2 queries of 20 with 100 peaks give 40 candidates plus 3200 bytes.
  // The last two cases overflow, one in the candidates and one in the peaks, and must stop at the
  // largest value instead of wrapping to a small one that would pass a memory limit.
  const Case cases[] = {
      {1, std::nullopt, 0, kWholeListCandidates * kBytesPerListedCandidate},
      {1000, 20, 0, 1000 * 20 * kBytesPerListedCandidate},
      {2, 20, 100, 2 * 20 * kBytesPerListedCandidate + 100 * 32},
      {0, 20, 0, 0},
      {kMost / 2, std::nullopt, 0, kMost},
      {1, 20, kMost, kMost},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RunMemoryBytes(c.queries, c.limit, c.peaks), c.bytes) << c.queries;
}

// A peak list listed whole may hold more than the memory there is: the window asks before it
// starts; a Run all, which keeps the best of each spectrum, stays within the limit.
TEST_F(PeakListRunTest, ARunThatMayExceedTheMemoryLimitAsksBeforeItStarts) {
  QTemporaryDir dir;
  const QString path = WriteFile(dir, QStringLiteral("peaks.tsv"), kPeaks);
  auto window = OpenWindow();
  window->setMemoryLimit(200'000'000);  // two whole lists
  // openPeakList asks before it returns, so the answer must be in place first. Three whole lists
  // come to about 307 MB, some 102 MB each, which is over the limit of 200.
  prompts.messageAnswer = QMessageBox::Cancel;
  EXPECT_FALSE(window->openPeakList(path));
  EXPECT_FALSE(window->running());
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(prompts.messages[0].text.startsWith(
      "This run of 3 queries may hold up to about 307 MB of candidates, more than the 200 MB "
      "free"))
      << prompts.messages[0].text.toStdString();
  EXPECT_TRUE(window->statusLabel()->text().endsWith("Not started."));

  prompts.messageAnswer = QMessageBox::Ok;
  // True means started, not finished, so the rows are counted only after the wait.
  EXPECT_TRUE(window->openPeakList(path));
  ASSERT_TRUE(WaitForRun(*window));
  EXPECT_GT(window->candidates()->rowCount(), 0);

  // One query listed whole, or 1,000 spectra keeping their best 20 each, ask nothing.
  prompts.messages.clear();
  // One whole list, about 102 MB, is under the limit. The messages were cleared so that the check
  // at the end covers both this query and the Run all.
  Type(window->queryPanel()->mzEdit(), QStringLiteral("195.0879"));
  EXPECT_TRUE(window->runSearch());
  ASSERT_TRUE(WaitForRun(*window));
  QByteArray spectra;
  for (int i = 0; i < 1000; ++i)
    spectra += "BEGIN IONS\nTITLE=s" + QByteArray::number(i) +
               "\nPEPMASS=195.0877\nCHARGE=1+\n138.0662 100\nEND IONS\n";
  ASSERT_TRUE(window->openSpectra(WriteFile(dir, QStringLiteral("many.mgf"), spectra)));
  EXPECT_TRUE(window->runAllSpectra());
  ASSERT_TRUE(WaitForRun(*window));
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(window->keptResults().count(), 1000u);
}

TEST_F(PeakListRunTest, ADroppedFileRunsToo) {
  QTemporaryDir dir;
  // A single number without a title line is a complete list of one query.
  const QString path = WriteFile(dir, QStringLiteral("peaks.csv"), "195.0879\n");
  auto window = OpenWindow();
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(path)});
  // Both events only point to the MIME data, so it has to outlive them. sendEvent delivers at
  // once, which lets the next check read whether the window accepted the drag.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  ASSERT_TRUE(WaitForRun(*window));
  EXPECT_TRUE(ShownFormulas(*window).contains(QStringLiteral("C8H10N4O2")));
}

TEST_F(PeakListRunTest, CancelStopsALongListAndKeepsTheWindowUsable) {
  QTemporaryDir dir;
  QByteArray peaks;
  // 2000 different m/z values from 400.0000 to 1861.2690, enough work for Cancel to arrive before
  // the end.
  for (int i = 0; i < 2000; ++i) peaks += QByteArray::number(400.0 + i * 0.731, 'f', 4) + '\n';
  const QString path = WriteFile(dir, QStringLiteral("long.txt"), peaks);
  auto window = OpenWindow();
  QSignalSpy progress(window->progressBar(), &QProgressBar::valueChanged);
  ASSERT_TRUE(window->openPeakList(path));
  EXPECT_EQ(window->progressBar()->maximum(), 2000);
  // The window answers while the list runs: progress arrives through its event loop.
  QTRY_VERIFY_WITH_TIMEOUT(progress.count() > 0, 30000);
  // Pressed only after progress was seen, so the cancel falls inside a run that is really under
  // way.
  QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitForRun(*window));
  EXPECT_EQ(window->statusLabel()->text(), "Search cancelled.");
  // The queries already finished are dropped too: a cancelled list leaves no partial table.
  EXPECT_EQ(window->candidates()->rowCount(), 0);
  EXPECT_FALSE(window->progressBar()->isVisible());
  // A new search runs as usual.
  Type(window->queryPanel()->mzEdit(), QStringLiteral("195.0879"));
  QTest::keyClick(window->queryPanel()->mzEdit(), Qt::Key_Return);
  ASSERT_TRUE(WaitForRun(*window));
  EXPECT_TRUE(ShownFormulas(*window).contains(QStringLiteral("C8H10N4O2")));
}

TEST_F(PeakListRunTest, ABadListIsReportedWithItsLineAndNothingRuns) {
  QTemporaryDir dir;
  // The first line is valid and the second has a decimal comma. One bad line refuses the whole
  // list, so not even the first query runs.
  const QString path = WriteFile(dir, QStringLiteral("bad.txt"), "195.0879\n195,0879\n");
  auto window = OpenWindow();
  EXPECT_FALSE(window->openPeakList(path));
  EXPECT_FALSE(window->running());
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(prompts.messages[0].text.contains(QDir::toNativeSeparators(path)));
  EXPECT_TRUE(prompts.messages[0].text.contains("line 2"));
  EXPECT_TRUE(prompts.messages[0].text.contains("decimal point"));

  // The messages add up over the test, one for each refused file. That is why the last one is read
  // at index 3.
  EXPECT_FALSE(window->openPeakList(dir.filePath(QStringLiteral("missing.txt"))));
  EXPECT_EQ(prompts.messages.size(), 2u);
  EXPECT_FALSE(window->openPeakList(dir.path()));
  EXPECT_EQ(prompts.messages.size(), 3u);
  const QString adductLine =
      WriteFile(dir, QStringLiteral("adduct.txt"), "mz,adduct\n195.0879,[M+Zz]+\n");
  EXPECT_FALSE(window->openPeakList(adductLine));
  ASSERT_EQ(prompts.messages.size(), 4u);
  EXPECT_TRUE(prompts.messages[3].text.contains("line 2"));
  EXPECT_EQ(window->candidates()->rowCount(), 0);
}

}  // namespace
}  // namespace formivex::test
