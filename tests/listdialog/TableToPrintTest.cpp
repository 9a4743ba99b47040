// The table a print of a list prints: built from a real SortListCtrl and its header list box,
// then printed on a recording canvas (twice the screen's dpi, 10-unit-wide characters).
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QListWidget>
#include <functional>

#include "listdialog/TableToPrint.h"
#include "listui/SortListCtrl.h"
#include "printing/PrintPages.h"
#include "tests/printing/RecordingCanvas.h"

namespace formivex {
namespace {

using test::RecordingCanvas;

class TableToPrintTest : public ::testing::Test {
 protected:
  /// Columns "Formula", "Mass" (right-aligned) and "Dev", two rows; two header lines.
  TableToPrintTest() {
    list.insertColumn(0, QStringLiteral("Formula"), 80);
    list.insertColumn(1, QStringLiteral("Mass"), 110, Qt::AlignRight);
    list.insertColumn(2, QStringLiteral("Dev"), 60);
    list.AddRealColumn(1);
    list.setRows({{"R01", "78.046950", "-1.23"}, {"R02", "106.065674", "-1.23"}});
    lines.addItems({QStringLiteral("Mass 138.0552"), QStringLiteral("Tol 10")});
  }

  /// The title line's texts and separators of the page printed from the list.
  QStringList titleCalls(bool fitColumns) {
    const PrintedTable table = TableToPrint(list, &lines, fitColumns);
    RecordingCanvas canvas;
    EXPECT_TRUE(PrintPages(canvas, PrintOptions(), table, QStringLiteral("Listing")).printed);
    QStringList calls;
    for (const QString& call : canvas.calls)
      if ((call.startsWith(QLatin1String("text ")) || call.startsWith(QLatin1String("line "))) &&
          call.contains(QLatin1String(",220")) && !call.contains(QLatin1String(" w3")))
        calls << call;
    return calls;
  }

  SortListCtrl list;
  QListWidget lines;
};

TEST_F(TableToPrintTest, ColumnsRowsAndHeaderLinesOfTheList) {
  list.OnHeaderItemClick(1);  // mass ascending: R01 then R02
  list.OnHeaderItemClick(1);  // descending: R02 first
  const PrintedTable table = TableToPrint(list, &lines, false);
  ASSERT_TRUE(table.headerLines.has_value());
  EXPECT_EQ(*table.headerLines, QStringList({"Mass 138.0552", "Tol 10"}));
  ASSERT_EQ(table.columns.size(), 3u);
  const struct {
    const char* title;
    Qt::Alignment alignment;
  } columns[] = {{"Formula", Qt::AlignLeft}, {"Mass", Qt::AlignRight}, {"Dev", Qt::AlignLeft}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(table.columns[i].title, QString::fromLatin1(columns[i].title));
    EXPECT_EQ(table.columns[i].alignment, columns[i].alignment) << i;
    EXPECT_TRUE(table.columns[i].visible) << i;
  }
  EXPECT_EQ(table.rows,
            (QList<QStringList>{{"R02", "106.065674", "-1.23"}, {"R01", "78.046950", "-1.23"}}));
  // Without a header list box there are no header lines at all, not an empty list of them.
  EXPECT_FALSE(TableToPrint(list, nullptr, false).headerLines.has_value());
}

TEST_F(TableToPrintTest, ZeroWidthColumnsTakeNoRoom) {
  struct Case {
    const char* name;
    std::function<void(QTableView&)> hide;
    bool resize;
    QStringList expected;  // title and separator calls
  };
  const std::vector<Case> cases = {
      {"middle column 0 wide",
       [](QTableView& v) { v.setColumnWidth(1, 0); },
       false,
       {"text 0,220,79,240 left @Arial/20 Formula", "text 80,220,139,240 left @Arial/20 Dev",
        "line 78,220-78,250 w1"}},
      // the first printed column is not the table's first, so it keeps its separator
      {"first column hidden",
       [](QTableView& v) { v.setColumnHidden(0, true); },
       false,
       {"text 0,220,109,240 right @Arial/20 Mass", "line -2,220--2,250 w1",
        "text 110,220,169,240 left @Arial/20 Dev", "line 108,220-108,250 w1"}},
      {"0 wide but autosized first",
       [](QTableView& v) { v.setColumnWidth(0, 0); },
       true,
       {"text 0,220,79,240 left @Arial/20 Formula", "text 80,220,189,240 right @Arial/20 Mass",
        "line 78,220-78,250 w1", "text 190,220,249,240 left @Arial/20 Dev",
        "line 188,220-188,250 w1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int column = 0; column < 3; ++column) {
      list.setColumnHidden(column, false);
      list.setColumnWidth(column, 80);
    }
    c.hide(list);
    EXPECT_EQ(titleCalls(c.resize), c.expected);
    if (c.resize) {
      EXPECT_GT(list.columnWidth(0), 0);  // fitted on screen too
    }
  }
}

TEST_F(TableToPrintTest, ColumnsPrintInModelOrderWhateverTheScreenOrder) {
  list.horizontalHeader()->moveSection(0, 2);
  const PrintedTable table = TableToPrint(list, &lines, false);
  RecordingCanvas canvas;
  ASSERT_TRUE(PrintPages(canvas, PrintOptions(), table, QStringLiteral("Listing")).printed);
  const QStringList page = canvas.pageCalls(1);
  EXPECT_TRUE(page.contains("text 0,220,79,240 left @Arial/20 Formula"));
  EXPECT_TRUE(page.contains("text 80,220,189,240 right @Arial/20 Mass"));
  EXPECT_TRUE(page.contains("text 190,250,250,270 left @Arial/20 -1.23"));
}

}  // namespace
}  // namespace formivex
