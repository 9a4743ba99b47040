// The page picture of the page engine, recorded call by call on a canvas whose device has twice
// the screen's dpi (10-point fonts are 20 units high) and 10-unit-wide characters.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <functional>

#include "printing/PrintPages.h"
#include "tests/printing/RecordingCanvas.h"

namespace formivex {
namespace {

using test::RecordingCanvas;

// Runs PrintPages on a RecordingCanvas, which keeps drawing calls as texts, and compares those
// texts with positions worked out by hand. The fixture holds the table, options and canvas. Its
// constructor sets two header lines, fill() sets columns and rows, and printOn() stores the
// outcome that stamp() needs afterwards. Tests that loop over cases use a new canvas for each, so
// calls and page counts do not add up. Most expected numbers follow from font heights and a few
// fixed gaps, so a change to the layout moves many of them together.
class PrintPagesTest : public ::testing::Test {
 protected:
  PrintPagesTest() {
    table.headerLines = QStringList{QStringLiteral("Mass 138.0552"), QStringLiteral("Tol 10")};
  }

  /// Columns "Formula" (80 wide), "Mass" (110, right-aligned) and, when asked, "Dev" (60).
  void fill(int rows, bool third = false) {
    // The widths are ten units for each character of the widest text plus 10: "Formula" has 7 and
    // takes 80, "106.065674" has 10 and takes 110, "-1.23" has 5 and takes 60.
    table.columns = {{QStringLiteral("Formula")}, {QStringLiteral("Mass"), Qt::AlignRight}};
    if (third) table.columns.push_back({QStringLiteral("Dev")});
    table.rows.clear();
    for (int row = 0; row < rows; ++row) {
      // Numbers are padded to two digits, giving R01 to R99. The second row carries the longest
      // mass, so the width of 110 holds from two rows on.
      QStringList cells{QStringLiteral("R%1").arg(row + 1, 2, 10, QChar('0')),
                        row == 1 ? QStringLiteral("106.065674") : QStringLiteral("78.046950")};
      if (third) cells << QStringLiteral("-1.23");
      table.rows << cells;
    }
  }

  /// Prints `table` with `options` on `canvas`, keeping the outcome.
  bool printOn(RecordingCanvas& target) {
    // The canvas is a parameter so that a test can print on its own one, while the outcome goes to
    // the fixture in either case.
    outcome = PrintPages(target, options, table, QStringLiteral("Listing"));
    return outcome.printed;
  }

  // Has meaning after printOn(), since it formats the time of that run. Reading the clock again
  // could give another second.
  QString stamp() const {
    return outcome.printTime.toString(QStringLiteral("dd/MM/yyyy  HH:mm:ss"));
  }

  /// The printed texts of page `n` that start with one of `prefixes`, text only.
  QStringList texts(int n) const {
    QStringList result;
    // The pattern takes the words after the font as the text, and it expects a face without
    // blanks, such as Arial.
    static const QRegularExpression text(QStringLiteral("^text \\S+ \\S+ @\\S+ (.*)$"));
    for (const QString& call : canvas.pageCalls(n)) {
      const auto match = text.match(call);
      if (match.hasMatch()) result << match.captured(1);
    }
    return result;
  }

  PrintedTable table;
  // Left as constructed, this prints header, footer and column separators in portrait with Arial
  // 10, has line separators off and stops a line at a column that does not fit. The expected
  // positions build on that.
  PrintOptions options;
  PrintOutcome outcome;
  RecordingCanvas canvas;
};

TEST_F(PrintPagesTest, SmallListGivesThePagePicture) {
  fill(2);
  // The second taken off leaves room for a print time without its fraction of a second, which
  // would otherwise lie before this moment.
  const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
  ASSERT_TRUE(printOn(canvas));

  EXPECT_TRUE(outcome.failureText.isEmpty());
  EXPECT_EQ(outcome.printTime.timeSpec(), Qt::UTC);
  EXPECT_GE(outcome.printTime, before);
  EXPECT_LE(outcome.printTime, QDateTime::currentDateTimeUtc());
  EXPECT_EQ(canvas.documentName, QStringLiteral("Listing"));
  EXPECT_TRUE(canvas.ended);
  // With h = 20 the header lines start at 5h = 100 and end at 180. The line from 180 to 200 stays
  // reserved for the stamp although the footer prints it, so titles start at 220 and rows at 250.
  // The footer band is 20 + 4 high, from 1976 to 2000. A separator stands 2 units left of the
  // column it precedes, here at 80 - 2 = 78.
  const QStringList expected{
      "page 1",
      // header box 4h tall: title in the doubled font, header lines 2h below it
      "text 0,20,1000,60 centre @Arial/40 Listing",
      "text 0,100,1000,140 left @Arial/40 Mass 138.0552",
      "text 0,140,1000,180 left @Arial/40 Tol 10",
      "frame 0,0,999,80",
      // column titles 20 below the time-stamp line, separator and thick rule
      "text 0,220,79,240 left @Arial/20 Formula",
      "text 80,220,189,240 right @Arial/20 Mass",
      "line 78,220-78,250 w1",
      "line 0,240-1000,240 w3",
      // footer band at the page bottom
      "text 2,1976,500,2000 left @Arial/20 Page : 1",
      "text 500,1976,997,2000 right @Arial/20 " + stamp(),
      "frame 0,1976,999,2000",
      // rows hL + 6 apart
      "text 0,250,80,270 left @Arial/20 R01",
      "text 80,250,190,270 right @Arial/20 78.046950",
      "line 78,250-78,276 w1",
      "text 0,276,80,296 left @Arial/20 R02",
      "text 80,276,190,296 right @Arial/20 106.065674",
      "line 78,276-78,302 w1",
  };
  // The full list is compared, so an additional call or another order fails as well as a wrong
  // position.
  EXPECT_EQ(canvas.calls, expected);
}

// A case changes options and table through one function, and its texts are matched against whole
// calls, so a shift by one unit counts as absent.
struct OptionCase {
  const char* name;
  std::function<void(PrintOptions&, PrintedTable&)> set;
  QStringList present;  ///< calls on page 1; "STAMP" stands for the time stamp
  QStringList absent;
};

TEST_F(PrintPagesTest, OptionsChangeThePage) {
  const QColor red(255, 0, 0);
  const std::vector<OptionCase> cases = {
      {"line separator",
       [](PrintOptions& p, PrintedTable&) { p.lineSeparator = true; },
       {"line 0,273-1000,273 w1", "line 0,299-1000,299 w1", "text 0,276,80,296 left @Arial/20 R02"},
       {}},
      {"no column separator",
       [](PrintOptions& p, PrintedTable&) { p.columnSeparator = false; },
       {"text 80,250,190,270 right @Arial/20 78.046950"},
       {"line 78,220-78,250 w1", "line 78,250-78,276 w1"}},
      {"no footer: page and stamp in the header",
       [](PrintOptions& p, PrintedTable&) { p.printFooter = false; },
       {"text 0,0,1000,20 right @Arial/20 Page : 1", "text 0,180,1000,200 right @Arial/20 STAMP",
        "text 0,220,79,240 left @Arial/20 Formula"},
       {"frame 0,1976,999,2000", "text 2,1976,500,2000 left @Arial/20 Page : 1"}},
      {"no footer, no header lines: stamp in the box",
       [](PrintOptions& p, PrintedTable& t) {
         // Without header lines the stamp moves into the last 20 units of the box, and the titles
         // follow 20 below it, at 100 where they were at 220.
         p.printFooter = false;
         t.headerLines.reset();
       },
       {"text 0,60,1000,80 right @Arial/20 STAMP", "frame 0,0,999,80",
        "text 0,100,79,120 left @Arial/20 Formula"},
       {"text 0,100,1000,140 left @Arial/40 Mass 138.0552"}},
      {"no header: titles at the top",
       [](PrintOptions& p, PrintedTable&) { p.printHeader = false; },
       {"text 0,0,79,20 left @Arial/20 Formula", "text 0,30,80,50 left @Arial/20 R01",
        "text 2,1976,500,2000 left @Arial/20 Page : 1"},
       {"frame 0,0,999,80", "text 0,20,1000,60 centre @Arial/40 Listing"}},
      {"neither header nor footer: no page number, no stamp",
       [](PrintOptions& p, PrintedTable&) {
         // Page number and stamp need a header or a footer to stand in, so here they are dropped
         // and the titles move to the top.
         p.printHeader = false;
         p.printFooter = false;
       },
       {"text 0,0,79,20 left @Arial/20 Formula"},
       {"text 0,0,1000,20 right @Arial/20 Page : 1", "frame 0,1976,999,2000"}},
      {"header background",
       [&](PrintOptions& p, PrintedTable&) {
         // The colour is used once the flag is on, and the fill covers the same rectangle as the
         // frame.
         p.headerBackground = true;
         p.headerBackColour = red;
       },
       {"fill 0,0,999,80 #ff0000", "frame 0,0,999,80"},
       {"fill 0,1976,999,2000 #ff0000"}},
      {"footer background",
       [&](PrintOptions& p, PrintedTable&) {
         p.footerBackground = true;
         p.footerBackColour = red;
       },
       {"fill 0,1976,999,2000 #ff0000"},
       {"fill 0,0,999,80 #ff0000"}},
      {"fonts and sizes",
       [](PrintOptions& p, PrintedTable&) {
         // The title font is twice the header height of 24, so 48. Titles start at 5 * 24 + 2 * 48
         // + 24 + 20 = 260, and the first row at 260 + 16 + 10 = 286. The footer band starts at
         // 2000 - 18 - 4 = 1978.
         p.headerFace = QStringLiteral("Times New Roman");
         p.headerPointSize = 12;
         p.listFace = QStringLiteral("Courier New");
         p.listPointSize = 8;
         p.footerPointSize = 9;
       },
       // hH 24: title 2h, lines from 5h; hL 16; hF 18: band 22 high, rows stop 10 above it
       {"text 0,24,1000,72 centre @Times New Roman/48 Listing",
        "text 0,120,1000,168 left @Times New Roman/48 Mass 138.0552",
        "text 0,260,79,276 left @Courier New/16 Formula",
        "text 2,1978,500,2000 left @Arial/18 Page : 1",
        "text 0,286,80,302 left @Courier New/16 R01"},
       {}},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    fill(2);
    // Options and table are set up again for each case, so a change made by one does not reach the
    // next.
    PrintOptions optioned;
    PrintedTable shown = table;
    c.set(optioned, shown);
    RecordingCanvas recording;
    const PrintOutcome run = PrintPages(recording, optioned, shown, QStringLiteral("Listing"));
    ASSERT_TRUE(run.printed);
    // The stamp is known after the run, which is why the expected calls carry a marker until now.
    const QString stampText = run.printTime.toString(QStringLiteral("dd/MM/yyyy  HH:mm:ss"));
    const QStringList page = recording.pageCalls(1);
    for (QString call : c.present) {
      call.replace(QLatin1String("STAMP"), stampText);
      EXPECT_TRUE(page.contains(call)) << call.toStdString();
    }
    for (const QString& call : c.absent) EXPECT_FALSE(page.contains(call)) << call.toStdString();
    if (!optioned.printFooter && !optioned.printHeader) {
      EXPECT_FALSE(recording.calls.join('\n').contains(QLatin1String("Page :")));
    }
  }
}

TEST_F(PrintPagesTest, RowsBreakAtTheBottomLimit) {
  // No header: titles end at 30, rows are 26 apart and need 20 below their top.
  struct Case {
    int footer;
    int height;
    QStringList pages;  // first-column texts of each page
  };
  // At height 162 the limit is 162 - 24 - 10 = 128. The fourth row starts at 30 + 3 * 26 = 108 and
  // ends exactly at 128, which still fits, while one unit less pushes it to the next page. Without
  // the footer the limit is the page height itself, so 128 and 127 show the same step.
  const std::vector<Case> cases = {
      // bottom limit = height - (20 + 4) - 10 with the footer
      {1, 162, {"R01 R02 R03 R04", "R05 R06 R07 R08", "R09 R10"}},
      {1, 161, {"R01 R02 R03", "R04 R05 R06", "R07 R08 R09", "R10"}},
      {0, 128, {"R01 R02 R03 R04", "R05 R06 R07 R08", "R09 R10"}},
      {0, 127, {"R01 R02 R03", "R04 R05 R06", "R07 R08 R09", "R10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "footer " << c.footer << ", height " << c.height);
    fill(10);
    table.headerLines.reset();
    options.printHeader = false;
    options.printFooter = c.footer;
    RecordingCanvas recording;
    recording.page = QSize(1000, c.height);
    ASSERT_TRUE(printOn(recording));
    ASSERT_EQ(recording.pages, c.pages.size());
    for (int n = 1; n <= recording.pages; ++n) {
      const QStringList page = recording.pageCalls(n);
      QStringList rows;
      // First-column cells are the left-aligned texts that start with R. The title "Formula" and
      // the right-aligned masses do not match.
      for (const QString& call : page)
        if (call.contains(QLatin1String(" left @Arial/20 R"))) rows << call.section(' ', -1);
      EXPECT_EQ(rows.join(' '), c.pages[n - 1]) << "page " << n;
      EXPECT_TRUE(page.contains("text 0,0,79,20 left @Arial/20 Formula")) << "page " << n;
      const bool numbered = page.join('\n').contains(QStringLiteral("Page : %1").arg(n));
      // With the header off, the footer is the remaining place for the page number.
      EXPECT_EQ(numbered, c.footer == 1) << "page " << n;
    }
  }
}

// The table is a value: its header lines are printed, whole, in the header of every page.
TEST_F(PrintPagesTest, HeaderLinesArePrintedOnEveryPage) {
  fill(10);
  canvas.page = QSize(1000, 420);  // header 220 + titles 30 + footer: 5 rows a page
  ASSERT_TRUE(printOn(canvas));
  // Rows start at 250 and the limit is 420 - 24 - 10 = 386. The fifth row ends at 354 + 20 = 374
  // and the sixth would end at 400, so ten rows make two pages.
  ASSERT_EQ(canvas.pages, 2);
  for (int page = 1; page <= 2; ++page) {
    SCOPED_TRACE(page);
    EXPECT_TRUE(texts(page).contains("Tol 10"));
    EXPECT_TRUE(texts(page).contains("Mass 138.0552"));
    EXPECT_TRUE(texts(page).contains("Listing"));
  }
}

TEST_F(PrintPagesTest, TruncationStopsTheLine) {
  struct Case {
    int width;
    int truncate;
    QStringList titles;
  };
  // Printed widths 80, 110 and 60: the columns end at 80, 190 and 250.
  const std::vector<Case> cases = {
      {1000, 1, {"Formula", "Mass", "Dev"}}, {200, 1, {"Formula", "Mass"}}, {189, 1, {"Formula"}},
      {189, 0, {"Formula", "Mass"}},  // drawn and cut at the page edge; Dev would start past it
      {190, 0, {"Formula", "Mass", "Dev"}},
  };
  // With truncation a column is printed when its end fits: Mass ends at 190, so a width of 189
  // drops it. Without truncation the start decides: Dev starts at 190, which a page 190 wide still
  // accepts and one 189 wide does not.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << ", truncate " << c.truncate);
    fill(2, true);
    options.truncateColumns = c.truncate;
    RecordingCanvas recording;
    recording.page = QSize(c.width, 2000);
    ASSERT_TRUE(printOn(recording));
    QStringList titles;
    // Titles are told from other texts by their vertical range, 220 to 240, and their last word is
    // the title.
    for (const QString& call : recording.calls)
      if (call.startsWith(QLatin1String("text ")) && call.contains(QLatin1String(",220,")) &&
          call.contains(QLatin1String(",240 ")))
        titles << call.section(' ', -1);
    EXPECT_EQ(titles, c.titles);
    // The first row starts at 250. It must have as many cells as there are titles, so that
    // truncation cuts both at the same column.
    const int cells = static_cast<int>(
        std::count_if(recording.calls.begin(), recording.calls.end(), [](const QString& call) {
          return call.contains(QRegularExpression("^text -?\\d+,250,"));
        }));
    EXPECT_EQ(cells, c.titles.size()) << recording.calls.join('\n').toStdString();
  }
}

// Which list columns are hidden or 0 wide is TableToPrint's part (tests/listdialog).
TEST_F(PrintPagesTest, InvisibleColumnsTakeNoRoom) {
  struct Case {
    const char* name;
    int invisible;
    QStringList expected;  // title and separator calls
  };
  const std::vector<Case> cases = {
      {"middle column",
       1,
       {"text 0,220,79,240 left @Arial/20 Formula", "text 80,220,139,240 left @Arial/20 Dev",
        "line 78,220-78,250 w1"}},
      // the first printed column is not the table's first, so it keeps its separator
      {"first column",
       0,
       {"text 0,220,109,240 right @Arial/20 Mass", "line -2,220--2,250 w1",
        "text 110,220,169,240 left @Arial/20 Dev", "line 108,220-108,250 w1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill(2, true);
    // The column stays in the table and is skipped when printing. Without Mass, Dev moves from 190
    // to 80. Without Formula, Mass starts at 0 and its separator falls at -2, which the recording
    // writes as "-2,220--2,250".
    table.columns[static_cast<size_t>(c.invisible)].visible = false;
    RecordingCanvas recording;
    ASSERT_TRUE(printOn(recording));
    QStringList titles;
    for (const QString& call : recording.calls)
      if ((call.startsWith(QLatin1String("text ")) || call.startsWith(QLatin1String("line "))) &&
          call.contains(QLatin1String(",220")) && !call.contains(QLatin1String(" w3")))
        titles << call;
    EXPECT_EQ(titles, c.expected);
  }
}

TEST_F(PrintPagesTest, EmptyListMakesADocumentWithoutPages) {
  // A run without rows counts as printed: the document is begun and ended, but no page is started.
  // A caller that needs a page has to check for that itself.
  fill(0);
  EXPECT_TRUE(printOn(canvas));
  EXPECT_TRUE(canvas.begun);
  EXPECT_TRUE(canvas.ended);
  EXPECT_EQ(canvas.pages, 0);
  EXPECT_TRUE(canvas.calls.isEmpty());
}

TEST_F(PrintPagesTest, RowThatCannotFitOnAnyPageEndsTheRun) {
  struct Case {
    const char* name;
    std::function<void(PrintOptions&)> set;
    QSize page;
  };
  // A 200-point header is 400 units high, so its lines would start at 2000, the very bottom of the
  // page. A 1000-point footer takes 2004 units, which puts the bottom limit above the top edge.
  const std::vector<Case> cases = {
      {"header taller than the page", [](PrintOptions& p) { p.headerPointSize = 200; },
       QSize(1000, 2000)},
      {"page shorter than titles and one row",
       [](PrintOptions& p) {
         // Titles end at 30 and a row needs 20 more, so 50 units would do and 49 do not.
         p.printHeader = false;
         p.printFooter = false;
       },
       QSize(1000, 49)},
      {"footer leaves no room", [](PrintOptions& p) { p.footerPointSize = 1000; },
       QSize(1000, 2000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill(3);
    PrintOptions big;
    c.set(big);
    RecordingCanvas recording;
    recording.page = c.page;
    const PrintOutcome run = PrintPages(recording, big, table, QStringLiteral("Listing"));
    EXPECT_FALSE(run.printed);
    // A row that does not fit on a fresh page will not fit on the following one either, so the run
    // has to stop after one page instead of starting new ones without end.
    EXPECT_EQ(recording.pages, 1);
    EXPECT_TRUE(recording.ended);
    EXPECT_FALSE(run.failureText.isEmpty());
    EXPECT_FALSE(recording.calls.join('\n').contains(QLatin1String(" R01")));
  }
}

TEST_F(PrintPagesTest, ARunThatCannotStartEndsWithFalse) {
  struct Case {
    const char* name;
    std::function<void(PrintOptions&, PrintedTable&, RecordingCanvas&)> set;
    // False for problems found before the document is opened, such as an unusable font size or a
    // table without columns. In that case no page may be started either.
    bool begun;
    int pages;
  };
  const std::vector<Case> cases = {
      {"list font of size 0",
       [](PrintOptions& p, PrintedTable&, RecordingCanvas&) { p.listPointSize = 0; }, false, 0},
      {"negative header size",
       [](PrintOptions& p, PrintedTable&, RecordingCanvas&) { p.headerPointSize = -5; }, false, 0},
      {"footer font beyond any rasteriser",
       [](PrintOptions& p, PrintedTable&, RecordingCanvas&) { p.footerPointSize = 100000; }, false,
       0},
      // a table without columns is the value's way to have no list
      {"no list", [](PrintOptions&, PrintedTable& t, RecordingCanvas&) { t.columns.clear(); },
       false, 0},
      {"second page cannot start",
       [](PrintOptions&, PrintedTable&, RecordingCanvas& r) {
         // A page 400 high has its limit at 366 and holds four rows, so the twenty rows need the
         // second page that fails.
         r.failingPage = 2;
         r.page = QSize(1000, 400);
       },
       true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill(20);
    PrintOptions failing;
    PrintedTable failingTable = table;
    RecordingCanvas recording;
    c.set(failing, failingTable, recording);
    const PrintOutcome run =
        PrintPages(recording, failing, failingTable, QStringLiteral("Listing"));
    EXPECT_FALSE(run.printed);
    EXPECT_EQ(recording.begun, c.begun);
    // A document that was begun must also be ended when the run fails, and one that was not begun
    // must not be.
    EXPECT_EQ(recording.ended, c.begun);
    EXPECT_EQ(recording.pages, c.pages);
    EXPECT_FALSE(run.failureText.isEmpty());
  }
}

TEST_F(PrintPagesTest, ColumnTextLengthIsTheWidestText) {
  fill(2);
  // Longer than the limit of 254 characters, so that both the measured length and the printed text
  // show the cut.
  table.rows[1][0] = QString(300, QChar('C'));
  struct Case {
    int column;
    int length;
  };
  // Columns 2 and -1 lie outside the table and give -1, which keeps them apart from a column
  // without text, whose length is 0.
  for (const Case& c : std::vector<Case>{{0, 254}, {1, 10}, {2, -1}, {-1, -1}})
    EXPECT_EQ(ColumnTextLength(table, c.column), c.length) << "column " << c.column;
  // An untitled column without rows has no text.
  PrintedTable untitled;
  untitled.columns.push_back({});
  EXPECT_EQ(ColumnTextLength(untitled, 0), 0);

  // A cell longer than a text field prints its first 254 characters.
  canvas.page = QSize(5000, 2000);
  ASSERT_TRUE(printOn(canvas));
  // The blank before and the line break after the text make this an exact match of 254 characters,
  // not a part of a longer run.
  EXPECT_TRUE(canvas.calls.join('\n').contains(" " + QString(254, QChar('C')) + "\n"));
  EXPECT_FALSE(canvas.calls.join('\n').contains(QString(255, QChar('C'))));
}

}  // namespace
}  // namespace formivex
