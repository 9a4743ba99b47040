// A list holding the calculator's rows as values shows and sorts them as the same rows as texts.

#include <gtest/gtest.h>

#include <QTest>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "listui/SortListCtrl.h"
#include "report/FormulaRows.h"
#include "search/CollectedResults.h"
#include "search/CompositionSearch.h"
#include "search/RowSink.h"
#include "search/SlotTable.h"
#include "tests/support/BothRows.h"

namespace formivex {
namespace {

using Rows = std::vector<std::vector<std::string>>;

using test::BothRows;

// Both lists are built here, so they differ only in how their rows are held.
std::unique_ptr<SortListCtrl> MakeList() {
  auto list = std::make_unique<SortListCtrl>();
  list->insertColumn(0, "Formula", 120);
  list->insertColumn(1, "RDB", 60, Qt::AlignRight);
  list->insertColumn(2, "Mass", 110, Qt::AlignRight);
  list->insertColumn(3, "Deviation", 0, Qt::AlignRight);
  for (int column = 1; column <= 3; ++column) list->AddRealColumn(column);
  list->resize(520, 300);
  return list;
}

// Holds the same rows twice, as texts in one list and as values in the other, and treats the text
// list as the reference for display and order.
class TypedRowsListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SlotTable table = BuiltInSlotTable();
    table[11].maxCount = 1;
    BothRows rows(RowFormat(table, kSlotCount));
    CollectedResults display;
    RunSearch(table, {.measuredMass = 180.06, .toleranceMmu = 2000}, rows, display);
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // Values that are hard to order the same way as their texts. Three differ only in the seventh
    // decimal, so rounding can make their texts equal while the values are not; minus zero equals
    // zero but may print a sign; NaN has no place in a plain less-than order.
    const double near[] = {180.0000004,
                           180.0000006,
                           180.0000005,
                           -0.0000004,
                           -0.0,
                           kInf,
                           std::numeric_limits<double>::quiet_NaN()};
    const float rdbs[] = {0.04f, -0.04f, 0.05f, 0.25f, -0.5f, 7.0f};
    // The fixed seed gives the same rows on each run, and the braces below evaluate their random
    // draws from left to right.
    std::mt19937 random(11);
    for (int i = 0; i < 500; ++i) {
      rows.Add(FormulaRow{
          {static_cast<std::int32_t>(random() % 4) - 1, 0, static_cast<std::int32_t>(random() % 3)},
          near[random() % 7],
          near[random() % 7] * 1000,
          rdbs[random() % 6]});
    }
    rows.AddNoMatches();
    // The texts are copied for later comparison; the typed rows are moved into their list below,
    // so they cannot be used after that.
    expected = rows.texts;
    textList = MakeList();
    textList->setRows(rows.texts);
    typedList = MakeList();
    typedList->setRows(std::move(rows.typed));
    typedList->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(typedList.get()));
  }

  // Each typed row's values still make the texts shown in its place.
  void ExpectValuesFollowTheirRows() {
    const ListTableModel* model = typedList->listModel();
    const Rows shown = typedList->rowTexts();
    for (int row = 0; row < model->rowCount(); ++row) {
      const std::optional<FormulaRow> values = model->formulaRow(row);
      // The No matches row is the one row without values. For the others the cells are written
      // anew from the values, which shows a sort that moved texts and values apart.
      ASSERT_EQ(values.has_value(), shown[row][0] != "No matches") << row;
      if (!values) continue;
      for (int c = 0; c < 4; ++c) {
        std::string text;
        AppendRowCell(*values, c, model->formulaFormat(), text);
        EXPECT_EQ(text, shown[row][c]) << row << ", " << c;
      }
    }
  }

  Rows expected;
  std::unique_ptr<SortListCtrl> textList;
  std::unique_ptr<SortListCtrl> typedList;
};

TEST_F(TypedRowsListTest, ShowsTheTextsOfItsValues) {
  // 500 random rows and one No matches row make 501, so the search itself must have added at least
  // 100.
  ASSERT_GT(expected.size(), 600u);
  EXPECT_EQ(typedList->rowTexts(), expected);
  EXPECT_EQ(typedList->itemText(0, 2), QString::fromStdString(expected[0][2]));
  const QModelIndex cell = typedList->listModel()->index(3, 0);
  EXPECT_EQ(typedList->listModel()->data(cell).toString(), QString::fromStdString(expected[3][0]));
  EXPECT_EQ(typedList->itemText(static_cast<int>(expected.size()) - 1, 0), "No matches");
  EXPECT_EQ(typedList->itemText(static_cast<int>(expected.size()) - 1, 2), "");
  ExpectValuesFollowTheirRows();
}

TEST_F(TypedRowsListTest, HeaderClicksGiveTheOrderOfTheTexts) {
  // Repeated columns reverse the direction and the others switch column. Each sort starts from the
  // order left by the one before, so rows with equal keys must also end up alike in both lists.
  for (const int column : {2, 2, 0, 1, 3, 0, 3, 1, 1, 2}) {
    textList->OnHeaderItemClick(column);
    typedList->OnHeaderItemClick(column);
    ASSERT_EQ(typedList->rowTexts(), textList->rowTexts()) << "column " << column;
  }
  // A direct call chooses the kind of key itself: column 1 is declared real but is sorted here by
  // integers, and only in rows 10 to 400.
  EXPECT_TRUE(typedList->SortByInteger(1, true, 10, 400));
  EXPECT_TRUE(textList->SortByInteger(1, true, 10, 400));
  EXPECT_EQ(typedList->rowTexts(), textList->rowTexts());
  EXPECT_TRUE(typedList->SortByText(2, false));
  EXPECT_TRUE(textList->SortByText(2, false));
  EXPECT_EQ(typedList->rowTexts(), textList->rowTexts());
  EXPECT_FALSE(typedList->SortByReal(4, true));
  ExpectValuesFollowTheirRows();
}

TEST_F(TypedRowsListTest, AnEditTurnsTheRowsIntoTextsInTheirOrder) {
  // Sorted first, so that the change to texts has to keep the order shown, not the one the rows
  // were set in.
  typedList->OnHeaderItemClick(2);
  textList->OnHeaderItemClick(2);
  ASSERT_TRUE(typedList->setItemText(5, 3, "edited"));
  ASSERT_TRUE(textList->setItemText(5, 3, "edited"));
  EXPECT_EQ(typedList->rowTexts(), textList->rowTexts());
  // The edit was in row 5, yet row 0 has lost its values too: one edit turns the whole list into
  // texts.
  EXPECT_FALSE(typedList->listModel()->formulaRow(0));
  EXPECT_EQ(typedList->insertItem(1, "new"), 1);
  EXPECT_EQ(textList->insertItem(1, "new"), 1);
  typedList->OnHeaderItemClick(0);
  textList->OnHeaderItemClick(0);
  EXPECT_EQ(typedList->rowTexts(), textList->rowTexts());
}

}  // namespace
}  // namespace formivex
