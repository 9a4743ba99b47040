/*
 * Drives a list control on screen with real mouse and key events and checks its rows, sort state,
 * header arrow and selection. The fixture builds a four-column list; tests fill it, click headers,
 * and read the result back as texts and as pixels grabbed from the header. Sort column and
 * direction carry over from one click to the next, so the order of clicks is part of what a case
 * tests. Cases that need a clean state build a new control first.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <string>
#include <vector>

#include "listui/SortListCtrl.h"
#include "listui/SortListHeader.h"

namespace formivex {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// The arrows as they must appear: F face grey, S shadow grey, W white.
const std::vector<std::string> kDownArrow = {"SSSSSSSSS", "SFFFFFFFW", "FSFFFFFWF",
                                             "FSFFFFFWF", "FFSFFFWFF", "FFSFFFWFF",
                                             "FFFSFWFFF", "FFFSFWFFF", "FFFFSFFFF"};
// Not the down arrow turned over: in both, the left slope is shadow and the right slope white, but
// the flat edge is shadow on top of the down arrow and mostly white below this one.
const std::vector<std::string> kUpArrow = {"FFFFSFFFF", "FFFFSFFFF", "FFFSFWFFF",
                                           "FFFSFWFFF", "FFSFFFWFF", "FFSFFFWFF",
                                           "FSFFFFFWF", "FSFFFFFWF", "SWWWWWWWW"};

class SortListCtrlTest : public ::testing::Test {
 protected:
  // Tests also call this inside their loops. Assigning the new control destroys the old one, so
  // rows, arrow, sort state and declared number columns all start afresh and must be set again
  // afterwards.
  void SetUp() override {
    list = std::make_unique<SortListCtrl>();
    list->insertColumn(0, "Formula", 120);
    list->insertColumn(1, "RDB", 60, Qt::AlignRight);
    list->insertColumn(2, "Mass", 110, Qt::AlignRight);
    list->insertColumn(3, "Deviation", 0, Qt::AlignRight);
    list->resize(520, 300);
    list->show();
    // Header clicks and pixel grabs need a window that is laid out and exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
  }

  // A real mouse click on the header section that shows a column.
  void ClickHeader(int column) {
    QHeaderView* header = list->horizontalHeader();
    // Positions are asked for by column index, not by place on screen, so this still hits the
    // right section after sections were moved. The middle is used because a press near a section's
    // edge would start a resize.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }

  std::vector<std::string> ColumnTexts(int column) const {
    std::vector<std::string> texts;
    // The unchecked row[column] relies on rowTexts giving each row a cell for every column: a row
    // set as a, 1 comes back with four cells, the last two empty.
    for (const auto& row : list->rowTexts()) texts.push_back(row[column]);
    return texts;
  }

  // Whether the 9 x 9 picture at the right end of a header section is the given arrow.
  bool ShowsArrow(int column, const std::vector<std::string>& arrow) {
    QHeaderView* header = list->horizontalHeader();
    // RGB32 makes the pixels opaque, so they can be compared directly with the palette's colour
    // values.
    const QImage image = header->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The grab is in device pixels while the header's positions are logical ones; at a ratio of 2,
    // logical x 10 is read at pixel 20.
    const qreal ratio = image.devicePixelRatio();
    const int right = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
    // The arrow leaves 4 pixels free at the section's right end. For a section at 120 that is 60
    // wide, right is 179 and left is 167, so the picture covers 167 to 175.
    const int left = right - 4 - 9 + 1;
    const int top = (header->height() - 9) / 2;
    const QPalette palette = header->palette();
    for (int y = 0; y < 9; ++y) {
      for (int x = 0; x < 9; ++x) {
        const char want = arrow[y][x];
        const QRgb expected = want == 'S'   ? palette.color(QPalette::Dark).rgb()
                              : want == 'W' ? qRgb(255, 255, 255)
                                            : palette.color(QPalette::Button).rgb();
        if (image.pixel(int((left + x) * ratio), int((top + y) * ratio)) != expected) return false;
      }
    }
    return true;
  }

  std::unique_ptr<SortListCtrl> list;
};

TEST_F(SortListCtrlTest, ModelStaysConsistentThroughEveryChange) {
  // Attached before the first row is set, so it checks the model on each change signal that
  // follows; in Fatal mode the first inconsistency ends the run.
  QAbstractItemModelTester tester(list->listModel(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  list->setRows({{"C6H6", "4.0", "78.046950", "0.1"}, {"C5H5N", "4.0", "79.042199", "-2.0"}});
  EXPECT_EQ(list->insertItem(1, "CH4"), 1);
  EXPECT_TRUE(list->setItemText(1, 2, "16.031300"));
  ClickHeader(2);
  // Column 2 was the sort column, so this click sorts ascending: C5H5N, C6H6, CH4, since digits
  // come before letters. The expected rows below have that order.
  ClickHeader(0);
  // The cells from index 1 on move one to the right in each row, and the new column is empty.
  list->insertColumn(1, "Extra", 40);
  EXPECT_EQ(list->rowTexts(), (Rows{{"C5H5N", "", "4.0", "79.042199", "-2.0"},
                                    {"C6H6", "", "4.0", "78.046950", "0.1"},
                                    {"CH4", "", "", "16.031300", ""}}));
  list->deleteAllItems();
  EXPECT_EQ(list->itemCount(), 0);
  EXPECT_EQ(list->columnCount(), 5);
}

TEST_F(SortListCtrlTest, ReportViewLook) {
  EXPECT_TRUE(list->showGrid());
  EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_TRUE(list->horizontalHeader()->sectionsMovable());
  EXPECT_FALSE(list->verticalHeader()->isVisible());
  // The control reorders rows itself on a header click; Qt's own sorting would react to the same
  // click.
  EXPECT_FALSE(list->isSortingEnabled());
  EXPECT_FALSE(list->tabKeyNavigation());
  EXPECT_EQ(list->columnWidth(1), 60);
  // A width of 0 picks one that holds the title.
  EXPECT_GE(list->columnWidth(3), list->fontMetrics().horizontalAdvance("Deviation"));
}

// One header click and the state it must leave behind.
struct Click {
  int column;
  int sortColumn;
  bool ascending;
};

// A click on the current sort column reverses the direction, and a click on another column starts
// ascending. A new control behaves as if already sorted ascending by column 0, though it shows no
// arrow, which is why the very first click there gives descending.
TEST_F(SortListCtrlTest, HeaderClicksFollowTheDirectionRules) {
  const std::vector<std::pair<const char*, std::vector<Click>>> sequences = {
      {"first click on column 0 is descending", {{0, 0, false}, {0, 0, true}, {0, 0, false}}},
      {"first click elsewhere is ascending", {{2, 2, true}, {2, 2, false}, {2, 2, true}}},
      {"another column starts ascending",
       {{1, 1, true}, {1, 1, false}, {3, 3, true}, {1, 1, true}}},
      {"back to column 0", {{3, 3, true}, {0, 0, true}, {0, 0, false}}},
  };
  list->setRows({{"b", "2", "2.5", "x"}, {"a", "10", "1e1", "y"}, {"c", "-1", "0.5", "z"}});
  for (const auto& [name, clicks] : sequences) {
    SetUp();  // a fresh control for every sequence
    list->setRows({{"b", "2", "2.5", "x"}, {"a", "10", "1e1", "y"}, {"c", "-1", "0.5", "z"}});
    for (std::size_t i = 0; i < clicks.size(); ++i) {
      const Click& click = clicks[i];
      ClickHeader(click.column);
      SCOPED_TRACE(std::string(name) + ", click " + std::to_string(i + 1));
      EXPECT_EQ(list->sortColumn(), click.sortColumn);
      EXPECT_EQ(list->ascending(), click.ascending);
      EXPECT_EQ(list->arrowColumn(), click.column);
      EXPECT_TRUE(ShowsArrow(click.column, click.ascending ? kUpArrow : kDownArrow));
      // The arrow must have left the column clicked before, so the other headers are searched for
      // both pictures.
      for (int other = 0; other < list->columnCount(); ++other) {
        if (other == click.column) continue;
        EXPECT_FALSE(ShowsArrow(other, kUpArrow) || ShowsArrow(other, kDownArrow))
            << "arrow left on column " << other;
      }
      // Text columns: the whole list ends up in the clicked direction.
      if (click.column == 0 || click.column == 3) {
        auto texts = ColumnTexts(click.column);
        // Descending order is checked by reading the texts backwards, where it must look
        // ascending.
        EXPECT_TRUE(click.ascending ? std::is_sorted(texts.begin(), texts.end())
                                    : std::is_sorted(texts.rbegin(), texts.rend()));
      }
      EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "wait cursor left on";
    }
  }
}

TEST_F(SortListCtrlTest, TitlesAndAlignmentSurviveTheArrow) {
  // Two clicks cover both a column that has lost the arrow and one that still has it.
  ClickHeader(1);
  ClickHeader(2);
  ListTableModel* model = list->listModel();
  const std::vector<std::pair<QString, Qt::Alignment>> expected = {{"Formula", Qt::AlignLeft},
                                                                   {"RDB", Qt::AlignRight},
                                                                   {"Mass", Qt::AlignRight},
                                                                   {"Deviation", Qt::AlignRight}};
  for (int column = 0; column < 4; ++column) {
    EXPECT_EQ(model->headerData(column, Qt::Horizontal).toString(), expected[column].first);
    // The alignment may carry vertical flags too, so just its horizontal part is compared.
    EXPECT_EQ(
        model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() &
            Qt::AlignHorizontal_Mask,
        expected[column].second);
  }
}

struct ColumnOrder {
  const char* name;
  int column;
  int clicks;  // 1: ascending (column 0: descending), 2: the other way
  std::vector<std::string> expected;
};

TEST_F(SortListCtrlTest, DeclaredColumnsSortByTheirNumbers) {
  // Integer keys drop the fraction, and abc lands between -3 and 12, as a key of 0 would. Real
  // keys understand exponents: 1e3 is 1000 and sorts between 999 and 1001. Text goes by character
  // codes, so 10 comes before 9 and B before a.
  const std::vector<ColumnOrder> cases = {
      {"text ascending", 3, 1, {"", "10", "9", "B", "a"}},
      {"text descending", 3, 2, {"a", "B", "9", "10", ""}},
      {"integer ascending", 1, 1, {"-3", "abc", "12.7", "12.2", "20"}},
      // 12.7 and 12.2 share the key 12; exchanges with other rows may still swap them.
      {"integer descending", 1, 2, {"20", "12.2", "12.7", "abc", "-3"}},
      {"real ascending", 2, 1, {"-0.5", "0", "999", "1e3", "1001"}},
      {"real descending", 2, 2, {"1001", "1e3", "999", "0", "-0.5"}},
  };
  const Rows rows = {{"A", "12.7", "1e3", "B"},
                     {"B", "-3", "-0.5", "10"},
                     {"C", "abc", "1001", ""},
                     {"D", "12.2", "0", "a"},
                     {"E", "20", "999", "9"}};
  for (const auto& c : cases) {
    SetUp();
    list->AddIntegerColumn(1);
    list->AddRealColumn(2);
    list->setRows(rows);
    // A second click sorts the rows as the first one left them, not as they were set, which
    // matters for rows with equal keys.
    for (int i = 0; i < c.clicks; ++i) ClickHeader(c.column);
    EXPECT_EQ(ColumnTexts(c.column), c.expected) << c.name;
  }
}

TEST_F(SortListCtrlTest, ColumnTypeDeclarations) {
  list->AddIntegerColumn(2);
  list->AddRealColumn(2);  // in both lists: an integer column
  list->AddRealColumn(-4);
  list->AddRealColumn(99);  // names no column: accepted, no effect
  EXPECT_TRUE(list->IsIntegerColumn(2));
  EXPECT_TRUE(list->IsRealColumn(99));
  EXPECT_FALSE(list->IsRealColumn(0));
  list->setRows({{"a", "", "1.9"}, {"b", "", "1.2"}, {"c", "", "1.5"}});
  ClickHeader(2);
  // All keys are 1: nothing moves (as reals they would give b c a).
  EXPECT_EQ(ColumnTexts(0), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(SortListCtrlTest, SelectionCurrentRowAndItemDataTravelWithTheirRow) {
  list->setRows({{"C2"}, {"C4"}, {"C1"}, {"C3"}});
  // The item data records the row each text started in, so 1001 marks C4 wherever it goes.
  for (int row = 0; row < 4; ++row) list->setItemData(row, 1000 + row);
  // Select "C4" (row 1) with a real click on its cell.
  const QRect cell = list->visualRect(list->listModel()->index(1, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  ASSERT_EQ(list->selectedRow(), 1);

  ClickHeader(0);  // descending: C4 C3 C2 C1
  EXPECT_EQ(ColumnTexts(0), (std::vector<std::string>{"C4", "C3", "C2", "C1"}));
  EXPECT_EQ(list->selectedRow(), 0);
  EXPECT_EQ(list->currentIndex().row(), 0);
  // C4, C3, C2, C1 started in rows 1, 3, 0 and 2.
  const std::vector<quint64> data = {1001, 1003, 1000, 1002};
  for (int row = 0; row < 4; ++row) EXPECT_EQ(list->itemData(row), data[row]) << row;

  ClickHeader(0);  // ascending: C1 C2 C3 C4
  EXPECT_EQ(list->selectedRow(), 3);
  EXPECT_EQ(list->currentIndex().row(), 3);
  EXPECT_EQ(list->itemData(3), 1001u);
  // The sort must move the selection along, not leave a second row selected behind it.
  EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
}

TEST_F(SortListCtrlTest, MovedSectionsKeepTheirColumnIndices) {
  list->AddRealColumn(2);
  list->setRows({{"b", "1", "3.5", ""}, {"a", "2", "-1", ""}, {"c", "3", "20", ""}});
  QHeaderView* header = list->horizontalHeader();
  // moveSection works with places on screen, so the column index has to be turned into a visual
  // one first.
  header->moveSection(header->visualIndex(2), 0);  // "Mass" shown first
  ASSERT_EQ(header->logicalIndexAt(5), 2);
  ClickHeader(2);
  EXPECT_EQ(list->sortColumn(), 2);
  // As texts, 20 would come before 3.5; this order shows that the real-number declaration still
  // belongs to column 2 after the move.
  EXPECT_EQ(ColumnTexts(2), (std::vector<std::string>{"-1", "3.5", "20"}));
  // Cells are listed by column index, so moving a section on screen does not change their order
  // here.
  EXPECT_EQ(list->rowTexts()[0], (std::vector<std::string>{"a", "2", "-1", ""}));
  EXPECT_TRUE(ShowsArrow(2, kUpArrow));
}

TEST_F(SortListCtrlTest, EmptyOrSingleRowListsStillTurnTheArrow) {
  // The list has no rows yet; sort state and arrow change all the same.
  ClickHeader(1);
  EXPECT_EQ(list->arrowColumn(), 1);
  EXPECT_TRUE(list->ascending());
  list->insertItem(0, "only");
  ClickHeader(1);
  EXPECT_FALSE(list->ascending());
  EXPECT_TRUE(ShowsArrow(1, kDownArrow));
  EXPECT_EQ(list->itemText(0, 0), "only");
}

TEST_F(SortListCtrlTest, DirectSortCallsRefuseBadArguments) {
  list->setRows({{"b"}, {"a"}, {"c"}});
  const Rows before = list->rowTexts();
  // Counts the model's layout announcements: a refused sort must not send one, besides leaving the
  // rows alone.
  QSignalSpy layout(list->listModel(), &QAbstractItemModel::layoutChanged);
  // Column indices run from 0 to 3, so 4 is just past the end.
  EXPECT_FALSE(list->SortByText(4, true));
  EXPECT_FALSE(list->SortByInteger(-1, true));
  // The last two arguments are the first and last row, both included. A range of one row is
  // refused, and so is one that ends beyond the list.
  EXPECT_FALSE(list->SortByReal(0, true, 2, 2));
  EXPECT_FALSE(list->SortByText(0, true, 0, 7));
  EXPECT_EQ(layout.count(), 0);
  EXPECT_EQ(list->rowTexts(), before);
  EXPECT_TRUE(list->SortByText(0, true, 1, 2));  // rows 1..2 only
  // Sorting the whole list would have put a first; b stays on top because row 0 is outside the
  // range.
  EXPECT_EQ(ColumnTexts(0), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_TRUE(list->SortByText(0, false));
  EXPECT_EQ(ColumnTexts(0), (std::vector<std::string>{"c", "b", "a"}));
  // Direct sorts leave the header state alone.
  EXPECT_EQ(list->arrowColumn(), -1);
  EXPECT_EQ(list->sortColumn(), 0);
}

TEST_F(SortListCtrlTest, NewRowsStayInInsertionOrderUntilTheNextClick) {
  list->setRows({{"b"}, {"a"}});
  ClickHeader(2);
  ClickHeader(0);  // (0, ascending)
  // Removing the rows keeps the sort column, direction and arrow. Rows added later are not sorted
  // in, so the arrow says nothing about their order until the next click.
  list->deleteAllItems();
  for (const char* text : {"z", "x", "y"}) list->insertItem(list->itemCount(), text);
  EXPECT_EQ(ColumnTexts(0), (std::vector<std::string>{"z", "x", "y"}));
  EXPECT_EQ(list->arrowColumn(), 0);
  EXPECT_TRUE(ShowsArrow(0, kUpArrow));
  ClickHeader(0);
  EXPECT_EQ(ColumnTexts(0), (std::vector<std::string>{"z", "y", "x"}));
}

TEST_F(SortListCtrlTest, ItemAccessOutsideTheListIsHarmless) {
  list->setRows({{"a", "1"}});
  EXPECT_FALSE(list->setItemText(1, 0, "x"));
  EXPECT_FALSE(list->setItemText(0, 4, "x"));
  EXPECT_FALSE(list->setItemText(-1, 0, "x"));
  EXPECT_EQ(list->itemText(5, 0), "");
  EXPECT_EQ(list->itemText(0, 3), "");  // a column the row has no cell for
  // A negative position is refused with -1, while one past the end appends: 50 in a list of one
  // row gives row 1.
  EXPECT_EQ(list->insertItem(-1, "x"), -1);
  EXPECT_EQ(list->insertItem(50, "last"), 1);
  // Item data for a row that does not exist is dropped, and reading it back gives 0.
  list->setItemData(9, 5);
  EXPECT_EQ(list->itemData(9), 0u);
  EXPECT_EQ(list->rowTexts(), (Rows{{"a", "1", "", ""}, {"last", "", "", ""}}));
  list->OnHeaderItemClick(7);  // not a column: nothing changes
  EXPECT_EQ(list->arrowColumn(), -1);
  EXPECT_EQ(list->selectedRow(), -1);
}

TEST_F(SortListCtrlTest, RowsFollowTheFontHeight) {
  list->setRows({{"C6H6"}, {"CH4"}});
  QFont font = list->font();
  font.setPointSize(font.pointSize() * 3);
  // The rows exist before the font changes, so their heights must be worked out again, not just
  // set on insertion.
  list->setFont(font);
  EXPECT_GE(list->rowHeight(1), QFontMetrics(font).height());
}

TEST_F(SortListCtrlTest, UnicodeTextsRoundTrip) {
  // Subscript digits take three bytes each in UTF-8 and the accented letter two, so a conversion
  // through a one-byte character set would lose them.
  const QString text = QString::fromUtf8("C\xe2\x82\x81\xe2\x82\x82 \xc3\xa9");
  list->insertItem(0, text);
  EXPECT_EQ(list->itemText(0, 0), text);
  EXPECT_EQ(list->rowTexts()[0][0], text.toStdString());
}

TEST_F(SortListCtrlTest, TabPassesThroughTheListAsOneStop) {
  // The fixture's own window goes first, so that the new one can become active and hold the focus.
  list.reset();
  QWidget window;
  // Qt's default tab order is the order of creation, so the edit fields must be created on either
  // side of the list. The window owns all three.
  auto* before = new QLineEdit(&window);
  auto* table = new SortListCtrl(&window);
  auto* after = new QLineEdit(&window);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(before);
  layout->addWidget(table);
  layout->addWidget(after);
  table->insertColumn(0, "A", 50);
  table->insertColumn(1, "B", 50);
  // With several cells, a Tab that moved from cell to cell would stay inside the list and fail the
  // checks below.
  table->setRows({{"1", "2"}, {"3", "4"}});
  window.show();
  // Without an active window there is no focus widget to compare with.
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  before->setFocus();
  QTest::keyClick(before, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), table);
  QTest::keyClick(table, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), after);
  QTest::keyClick(after, Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), table);
  QTest::keyClick(table, Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), before);
}

TEST(SortListHeaderTest, ArrowBitmapsUsePaletteColours) {
  QPalette palette;
  palette.setColor(QPalette::Button, QColor(10, 20, 30));
  palette.setColor(QPalette::Dark, QColor(40, 50, 60));
  EXPECT_TRUE(SortListHeader::ArrowBitmap(136, palette).isNull());
  const QImage down = SortListHeader::ArrowBitmap(SortListHeader::kDescendingArrow, palette);
  ASSERT_EQ(down.size(), QSize(9, 9));
  // Pixels are given as x, y: the corner is shadow, the right end of the second row white and the
  // middle face colour. White is fixed, while the other two follow the palette.
  EXPECT_EQ(down.pixel(0, 0), qRgb(40, 50, 60));
  EXPECT_EQ(down.pixel(8, 1), qRgb(255, 255, 255));
  EXPECT_EQ(down.pixel(4, 4), qRgb(10, 20, 30));
}

// Rows are held packed and an edit stores the row anew: many edits of few rows keep every text,
// item data and the order, and the list never grows with the edits.
TEST_F(SortListCtrlTest, ManyEditsKeepEveryTextItemDataAndOrder) {
  list->setRows({{"b", "1"}, {"a", "2"}, {"c", "3"}});
  list->setItemData(1, 42);
  ClickHeader(0);  // the first click on column 0 sorts descending: c, b, a; 42 travels with "a"
  for (int round = 0; round < 2000; ++round) {
    const int row = round % 3;
    // The rows were set with two cells, so the first edit of each also adds the missing ones. The
    // last three rounds write 1997 to row 2, 1998 to row 0 and 1999 to row 1.
    ASSERT_TRUE(list->setItemText(row, 3, QString::number(round)));
  }
  EXPECT_EQ(list->rowTexts(),
            (Rows{{"c", "3", "", "1998"}, {"b", "1", "", "1999"}, {"a", "2", "", "1997"}}));
  EXPECT_EQ(list->itemData(2), 42u);
  EXPECT_EQ(list->itemData(0), 0u);
  EXPECT_EQ(list->itemText(2, 3), QStringLiteral("1997"));
  EXPECT_EQ(list->listModel()->data(list->listModel()->index(1, 3)).toString(), "1999");
}

}  // namespace
}  // namespace formivex
