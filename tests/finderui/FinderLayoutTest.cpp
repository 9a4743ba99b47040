// The finder window read at first sight: the key columns in view at the opening size, the
// Query column only for several queries, measured peaks tied to their query, a cluster of
// another ion marked, no stray "&", and "Why not" answering as `find --why` does.
#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cmath>

#include "details/DetailsWidget.h"
#include "finderui/CandidateColumnChooser.h"
#include "finderui/CandidateDetailsPanel.h"
#include "finderui/WhyNotPanel.h"
#include "scoring/ClusterMismatch.h"
#include "tests/finderui/FinderFixture.h"

namespace formivex::test {
namespace {

// Protonated caffeine's cluster, as a spectrum viewer copies it.
const QString kCaffeineCluster =
    QStringLiteral("195.0877\t100\n196.0906\t8.7\n196.0848\t1.5\n197.0920\t0.9\n");

class FinderLayoutTest : public FinderFixture {
 protected:
  static void Search(FinderWindow& window, const QString& mz) {
    Type(window.queryPanel()->mzEdit(), mz);
    QTest::keyClick(window.queryPanel()->mzEdit(), Qt::Key_Return);
    ASSERT_TRUE(WaitForRun(window));
  }

  // Pastes `peaks` with the dock's button, which scores every candidate with them.
  static void PasteCluster(FinderWindow& window, const QString& peaks) {
    QApplication::clipboard()->setText(peaks);
    QTest::mouseClick(
        window.detailsPanel()->findChild<QPushButton*>(QStringLiteral("pasteAndScore")),
        Qt::LeftButton);
    ASSERT_TRUE(WaitForRun(window));
  }
};

// The text a label or button shows: "&&" is one "&", a single "&" marks the mnemonic.
QString Shown(const QString& text) {
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

TEST_F(FinderLayoutTest, TheKeyColumnsAreInViewAtTheOpeningSize) {
  auto window = OpenWindow();
  ASSERT_EQ(window->size(), QSize(1200, 720));
  Search(*window, QStringLiteral("195.0877"));
  PasteCluster(*window, kCaffeineCluster);  // the isotope column filled
  const QTableView* view = window->resultsView();
  ASSERT_GT(view->model()->rowCount(), 1);
  using M = CandidateTableModel;
  for (const int column : {M::Formula, M::Adduct, M::Ppm, M::Share, M::Isotopes, M::Rules}) {
    SCOPED_TRACE(column);
    EXPECT_FALSE(view->isColumnHidden(column));
    const QRect cell = view->visualRect(view->model()->index(0, column));
    EXPECT_TRUE(view->viewport()->rect().contains(cell)) << cell.x() << "+" << cell.width();
    EXPECT_FALSE(view->model()->index(0, column).data().toString().isEmpty());
  }
  EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
  // The raw isotope score and each rule's verdict are in the tooltips.
  EXPECT_TRUE(view->model()
                  ->index(0, M::Isotopes)
                  .data(Qt::ToolTipRole)
                  .toString()
                  .contains("Isotope score -"));
  EXPECT_EQ(view->model()->index(0, M::Rules).data(Qt::ToolTipRole).toString().count(u'\n'), 5);
}

TEST_F(FinderLayoutTest, ColumnsHiddenByTheMenuStayHiddenInTheNextWindow) {
  {
    auto window = OpenWindow();
    EXPECT_TRUE(window->resultsView()->isColumnHidden(CandidateTableModel::Mz));
    window->columnChooser()->setShown(CandidateTableModel::Mz, true);
    window->columnChooser()->setShown(CandidateTableModel::Rules, false);
  }
  auto window = OpenWindow();
  EXPECT_FALSE(window->resultsView()->isColumnHidden(CandidateTableModel::Mz));
  EXPECT_TRUE(window->resultsView()->isColumnHidden(CandidateTableModel::Rules));
  EXPECT_FALSE(window->resultsView()->isColumnHidden(CandidateTableModel::Formula));
}

TEST_F(FinderLayoutTest, TheQueryColumnShowsOnlyForSeveralQueries) {
  auto window = OpenWindow();
  Search(*window, QStringLiteral("195.0877"));
  EXPECT_TRUE(window->resultsView()->isColumnHidden(CandidateTableModel::Query));

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("peaks.tsv"));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("mz\tlabel\n195.0877\tcaffeine\n181.0707\tglucose\n");
  }
  ASSERT_TRUE(window->openPeakList(path));
  ASSERT_TRUE(WaitForRun(*window));
  EXPECT_FALSE(window->resultsView()->isColumnHidden(CandidateTableModel::Query));

  Search(*window, QStringLiteral("195.0877"));
  EXPECT_TRUE(window->resultsView()->isColumnHidden(CandidateTableModel::Query));
}

TEST_F(FinderLayoutTest, ANewQueryClearsThePeaksOfTheLastOne) {
  auto window = OpenWindow();
  CandidateDetailsPanel* details = window->detailsPanel();
  Search(*window, QStringLiteral("195.0877"));
  PasteCluster(*window, kCaffeineCluster);
  ASSERT_FALSE(details->detailsWidget()->measuredPeaks().empty());

  // The same query again keeps the box, to score again.
  Search(*window, QStringLiteral("195.0877"));
  EXPECT_EQ(details->peaksEdit()->toPlainText(), kCaffeineCluster);
  EXPECT_TRUE(details->peaksNote().isEmpty());

  // Another compound: the box is emptied and says so; nothing is overlaid or scored with it.
  Search(*window, QStringLiteral("181.0707"));
  EXPECT_TRUE(details->peaksEdit()->toPlainText().isEmpty());
  EXPECT_EQ(details->peaksNote(),
            "The peaks given for m/z 195.0877 were cleared: a new query (m/z 181.0707).");
  ASSERT_NE(details->detailsWidget(), nullptr);
  EXPECT_TRUE(details->detailsWidget()->measuredPeaks().empty());
  QSignalSpy scored(details, &CandidateDetailsPanel::measuredPeaksChanged);
  details->scoreAll();
  EXPECT_FALSE(details->peaksFault().isEmpty());  // an empty box scores nothing
  EXPECT_EQ(scored.count(), 0);

  // Peaks given for it belong to it: the note goes.
  PasteCluster(*window, QStringLiteral("181.0707\t100\n182.0741\t6.6\n"));
  EXPECT_TRUE(details->peaksNote().isEmpty());
}

TEST_F(FinderLayoutTest, AClusterOfAnotherIonOrOfNoCandidateIsMarkedInTheToolsWords) {
  auto window = OpenWindow();
  CandidateDetailsPanel* details = window->detailsPanel();
  Search(*window, QStringLiteral("195.0877"));
  // Glucose's sodium adduct pasted for caffeine: its lowest peak is far outside ±5 ppm.
  PasteCluster(*window, QStringLiteral("203.0526\t100\n204.0560\t6.6\n"));
  EXPECT_EQ(details->peaksNote(),
            "Warning: " + QString::fromStdString(ClusterMismatchText(203.0526, 195.0877)) + ".");
  // 4.6 ppm above: inside the window, no mark.
  PasteCluster(*window, QStringLiteral("195.0886\t100\n196.0915\t8.7\n"));
  EXPECT_TRUE(details->peaksNote().isEmpty()) << details->peaksNote().toStdString();
  // An M+1 of 60 % at m/z 195 would take some 55 carbons: no candidate fits, and it says so.
  PasteCluster(*window, QStringLiteral("195.0877\t100\n196.0910\t60\n"));
  EXPECT_TRUE(details->peaksNote().startsWith(
      "Warning: no candidate's isotope pattern fits the cluster (the best, "))
      << details->peaksNote().toStdString();
}

// The cluster's element hints, in the command line's words, with a warning for an element the
// box lacks; a cluster that shows nothing beyond C leaves only the carbon bound.
TEST_F(FinderLayoutTest, TheClustersElementHintsAreSaidWithAWarningForTheBox) {
  auto window = OpenWindow();
  CandidateDetailsPanel* details = window->detailsPanel();
  Search(*window, QStringLiteral("296.0244"));  // diclofenac [M+H]+, default CHNOPS box
  PasteCluster(*window, QStringLiteral("296.0244\t100\n297.0277\t15.5\n298.0213\t64.8\n"
                                       "299.0246\t10.2\n300.0186\t10.4\n"));
  EXPECT_EQ(details->elementHintsNote(),
            "The isotope cluster suggests Cl2, C at most 17.\n"
            "Warning: the cluster's M+2 suggests Cl2; Cl is not in the element box.");
  Search(*window, QStringLiteral("195.0877"));
  PasteCluster(*window, kCaffeineCluster);
  EXPECT_EQ(details->elementHintsNote(), "The isotope cluster suggests C at most 12.");
}

// A whole spectrum pasted for a query: its cluster is read at the query (no mismatch, the hints
// of the cluster alone), and the molecule's other ions in it are said.
TEST_F(FinderLayoutTest, AWholeSpectrumIsReadAtTheQueryAndItsPartnerIonsAreSaid) {
  auto window = OpenWindow();
  CandidateDetailsPanel* details = window->detailsPanel();
  Search(*window, QStringLiteral("195.0877"));
  PasteCluster(*window, QStringLiteral("138.0662\t300\n195.0877\t100\n196.0911\t9.8\n"
                                       "217.0696\t40\n"));
  EXPECT_TRUE(details->peaksNote().isEmpty()) << details->peaksNote().toStdString();
  EXPECT_EQ(details->elementHintsNote(),
            "The isotope cluster suggests C at most 11.\n"
            "The spectrum shows the [M+H]+ reading's [M+Na]+ (m/z 217.0696).")
      << details->elementHintsNote().toStdString();
}

// At the opening size with a cluster and its hints, the candidate's wrapped lines (the rules
// take two) are shown whole: the details scroll rather than clip them.
TEST_F(FinderLayoutTest, TheDetailsShowEveryWrappedLineWhole) {
  auto window = OpenWindow();
  Search(*window, QStringLiteral("195.0877"));
  PasteCluster(*window, kCaffeineCluster);
  QTest::qWait(50);
  const auto* details = window->detailsPanel()->findChild<QWidget*>("candidateDetails");
  ASSERT_NE(details, nullptr);
  int wrapped = 0;
  for (const QLabel* label : details->findChildren<QLabel*>()) {
    if (!label->isVisibleTo(window.get()) || !label->wordWrap() || label->text().isEmpty())
      continue;
    SCOPED_TRACE(label->text().toStdString());
    if (label->heightForWidth(label->width()) > label->fontMetrics().height() * 3 / 2) ++wrapped;
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
  }
  EXPECT_GT(wrapped, 0);  // the rules line wraps at this size
}

TEST_F(FinderLayoutTest, NoLabelOrButtonShowsAnAmpersand) {
  auto window = OpenWindow();
  Search(*window, QStringLiteral("195.0877"));
  PasteCluster(*window, kCaffeineCluster);
  window->whyNotPanel()->formulaEdit()->setText(QStringLiteral("C9H10N2O3"));
  window->whyNotPanel()->ask();
  int seen = 0;
  for (const QLabel* label : window->findChildren<QLabel*>()) {
    if (!label->isVisibleTo(window.get()) || label->textFormat() == Qt::RichText) continue;
    ++seen;
    const QString text = label->buddy() ? Shown(label->text()) : label->text();
    EXPECT_FALSE(text.contains(u'&')) << text.toStdString();
  }
  for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    if (!button->isVisibleTo(window.get())) continue;
    ++seen;
    EXPECT_FALSE(Shown(button->text()).contains(u'&')) << button->text().toStdString();
  }
  EXPECT_GT(seen, 20);
}

// The window gives the tool's answer, its reasons' figures the same, but names its own fields
// where the tool names its options.
TEST_F(FinderLayoutTest, WhyNotAnswersAsTheTool) {
  auto window = OpenWindow();
  WhyNotPanel* why = window->whyNotPanel();
  Type(why->formulaEdit(), QStringLiteral("C9H10N2O3"));
  QTest::mouseClick(why->askButton(), Qt::LeftButton);
  EXPECT_TRUE(why->answer().startsWith("Search first")) << why->answer().toStdString();

  Search(*window, QStringLiteral("195.0877"));
  struct Case {
    const char* formula;
    const char* shows;  // empty: the tool's answer
  };
  const Case cases[] = {
      {"C9H10N2O3",  // not listed: 57.8 ppm off
       "C9H10N2O3 [M+H]+: not listed: m/z error 57.8 ppm, 11.28 mDa (ion m/z 195.07642, window "
       "±5 ppm); widen the Tolerance to at least 57.9 ppm or 11.29 mDa"},
      {"C8H10N4O2", ""},  // listed: rank 1
      {"C8H10N4Q2",
       "\"C8H10N4Q2\" does not read as a formula at position 8: unknown element \"Q\"."},
      {"()", "does not read as a formula"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    Type(why->formulaEdit(), QString::fromLatin1(c.formula));
    QTest::keyClick(why->formulaEdit(), Qt::Key_Return);
    if (*c.shows) {
      EXPECT_TRUE(why->answer().contains(QString::fromUtf8(c.shows)))
          << why->answer().toStdString();
    } else {
      EXPECT_EQ(why->answer() + u'\n',
                RunTool({"--mz", "195.0877", "--why", QString::fromLatin1(c.formula)}));
    }
    EXPECT_FALSE(why->answer().contains(QStringLiteral("--"))) << why->answer().toStdString();
  }
  // The figure is the tool's, up to what to change.
  const QString tool = RunTool({"--mz", "195.0877", "--why", "C9H10N2O3"});
  Type(why->formulaEdit(), QStringLiteral("C9H10N2O3"));
  QTest::keyClick(why->formulaEdit(), Qt::Key_Return);
  EXPECT_EQ(why->answer().section(QStringLiteral("; "), 0, 0),
            tool.section(QStringLiteral("; "), 0, 0));
}

// A reason about caffeine's [M+H]+, as WhyNotListed gives it.
WhyLine CaffeineLine(WhyLine::Kind kind, const char* figure, WhySetting setting) {
  WhyLine line;
  line.kind = kind;
  line.formula = "C8H10N4O2";
  line.adduct = "[M+H]+";
  line.figure = figure;
  line.setting = setting;
  return line;
}

// The reasons of the filters name the window's fields as labelled: "RDB" and its two boxes,
// "Parity", a rule's box under "Rules".
TEST_F(FinderLayoutTest, WhyNotNamesTheFiltersAsTheWindowLabelsThem) {
  auto window = OpenWindow();
  Type(window->queryPanel()->rdbMinEdit(), QStringLiteral("-0.5"));
  Type(window->queryPanel()->rdbMaxEdit(), QStringLiteral("2.5"));
  Search(*window, QStringLiteral("195.0877"));
  WhyNotPanel* why = window->whyNotPanel();
  Type(why->formulaEdit(), QStringLiteral("C8H10N4O2"));
  QTest::keyClick(why->formulaEdit(), Qt::Key_Return);
  EXPECT_EQ(
      why->answer().toStdString(),
      "C8H10N4O2 [M+H]+: not listed: RDB 6.0 outside RDB -0.5 to 2.5; set RDB from -0.5 to 6");
  EXPECT_EQ(
      RunTool({"--mz", "195.0877", "--rdb", "-0.5:2.5", "--why", "C8H10N4O2"}).toStdString(),
      "C8H10N4O2 [M+H]+: not listed: RDB 6.0 outside --rdb -0.5:2.5; widen --rdb to -0.5:6\n");

  // An open end is the empty box; the values the tool spells the same way in its own words.
  WhyLine rdb = CaffeineLine(WhyLine::Kind::Rdb, "RDB 6.0", WhySetting::Rdb);
  rdb.now = {7, INFINITY};
  rdb.admits = {6, INFINITY};
  EXPECT_EQ(WhyNotPanel::lineText(rdb).toStdString(),
            "C8H10N4O2 [M+H]+: not listed: RDB 6.0 outside RDB 7 to no limit; set RDB from 6 to "
            "no limit");
  // The same values as the tool gives them: each front end in its own words.
  WhyLine parity = CaffeineLine(WhyLine::Kind::Parity, "RDB 6.0 is whole", WhySetting::Parity);
  parity.whole = true;
  EXPECT_EQ(WhyNotPanel::lineText(parity).toStdString(),
            "C8H10N4O2 [M+H]+: not listed: RDB 6.0 is whole, Parity odd (radical) asks for "
            "half-integer; set Parity to any");
  EXPECT_EQ(RunTool({"--mz", "195.0877", "--parity", "odd", "--why", "C8H10N4O2"}).toStdString(),
            "C8H10N4O2 [M+H]+: not listed: RDB 6.0 is whole, --parity odd asks for half-integer; "
            "give --parity any\n");
}

}  // namespace
}  // namespace formivex::test
