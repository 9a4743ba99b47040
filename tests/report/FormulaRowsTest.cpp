// Typed result rows held packed, and sorting them by value against sorting their texts.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "report/FormulaRows.h"
#include "report/RowSort.h"
#include "search/CollectedResults.h"
#include "search/CompositionSearch.h"
#include "search/SlotTable.h"
#include "tests/support/BothRows.h"

namespace formivex {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

FormulaRow Row(std::array<std::int32_t, kSlotCount> counts, double mass, double deviation,
               float rdb) {
  return FormulaRow{counts, mass, deviation, rdb};
}

std::string Cell(const FormulaRows& rows, std::size_t row, int column) {
  std::string text;
  rows.AppendCell(row, column, text);
  return text;
}

TEST(FormulaRows, HoldEveryValueExactly) {
  const std::vector<FormulaRow> cases = {
      Row({7, 0, 8, 0, 1, 0, 2}, 138.0555036, -0.30363, 4.5f),
      Row({kMin, kMax, -1, 1, 63, 64, -64, -65, 8191, 8192, 0, 0, 0, -8193}, -1e300, kInf, 1e30f),
      Row({}, 0.0, -0.0, -0.5f),
      Row({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kMax}, kNan, 1e-300, -0.0f),
  };
  FormulaRows rows(RowFormat(BuiltInSlotTable(), kSlotCount));
  for (const FormulaRow& row : cases) rows.Append(row);
  rows.AppendNoMatches();
  ASSERT_EQ(rows.size(), cases.size() + 1);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::optional<FormulaRow> held = rows.row(i);
    ASSERT_TRUE(held) << i;
    EXPECT_EQ(held->counts, cases[i].counts) << i;
    // Bit for bit, so NaN and -0.0 come back as they went in.
    EXPECT_EQ(std::memcmp(&held->mass, &cases[i].mass, sizeof(double)), 0) << i;
    EXPECT_EQ(std::memcmp(&held->deviationMmu, &cases[i].deviationMmu, sizeof(double)), 0) << i;
    EXPECT_EQ(std::memcmp(&held->rdb, &cases[i].rdb, sizeof(float)), 0) << i;
    for (int column = 0; column < 5; ++column) {
      std::string expected;
      AppendRowCell(cases[i], column, rows.format(), expected);
      EXPECT_EQ(Cell(rows, i, column), expected) << i << ", " << column;
    }
  }
  EXPECT_FALSE(rows.row(cases.size()));
  EXPECT_EQ(Cell(rows, cases.size(), 0), "No matches");
  for (int column = 1; column < 5; ++column) {
    EXPECT_EQ(Cell(rows, cases.size(), column), "");
    EXPECT_EQ(rows.shownValue(cases.size(), column), 0.0);
  }
}

using test::BothRows;

// Rows of a real search plus rows whose values differ only beyond the shown decimals, and
// values that print as no number.
BothRows Fixture() {
  SlotTable slots = BuiltInSlotTable();
  slots[11].maxCount = 1;
  BothRows rows(RowFormat(slots, kSlotCount));
  CollectedResults display;
  RunSearch(slots, {.measuredMass = 180.06, .toleranceMmu = 3000}, rows, display);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(0, 9);
  const double near[] = {180.0000004, 180.0000006, 180.0000005, 179.9999996, -0.0000004,
                         0.0,         -0.0,        kInf,        -kInf,       kNan};
  const float rdbs[] = {0.04f, -0.04f, 0.05f, 0.15f, 0.25f, 2.45f, -0.5f, 0.0f, -0.0f, 7.0f};
  for (int i = 0; i < 3000; ++i) {
    rows.Add(Row({pick(random), 0, pick(random)}, near[pick(random)], near[pick(random)] * 1000,
                 rdbs[pick(random)]));
  }
  rows.AddNoMatches();
  return rows;
}

TEST(FormulaRows, SortByValueGivesTheOrderOfTheTexts) {
  const BothRows rows = Fixture();
  ASSERT_GT(rows.texts.size(), 3100u);
  for (int column = 1; column <= 3; ++column) {
    for (const bool ascending : {true, false}) {
      for (const auto& [low, high] : {std::pair{0, -1}, std::pair{5, 2000}}) {
        const RowOrder byText =
            SortRowOrder(rows.texts, 4, column, SortKind::Real, ascending, low, high);
        const RowOrder byValue = SortRowOrderByValue(
            rows.typed.size(),
            [&rows, column](std::size_t row) { return rows.typed.shownValue(row, column); },
            ascending, low, high);
        EXPECT_TRUE(byValue.sorted);
        EXPECT_EQ(byValue.order, byText.order)
            << "column " << column << (ascending ? " ascending " : " descending ") << low;
      }
    }
  }
}

TEST(FormulaRows, SortByValueRefusesWhatTheTextSortRefuses) {
  const auto value = [](std::size_t row) { return static_cast<double>(row % 3); };
  EXPECT_FALSE(SortRowOrderByValue(10, value, true, 3, 3).sorted);
  EXPECT_FALSE(SortRowOrderByValue(10, value, true, -1, 5).sorted);
  EXPECT_FALSE(SortRowOrderByValue(10, value, true, 0, 10).sorted);
  EXPECT_FALSE(SortRowOrderByValue(1, value, true).sorted);
  EXPECT_FALSE(SortRowOrderByValue(10, {}, true).sorted);
  const RowOrder refused = SortRowOrderByValue(4, value, true, 2, 1);
  EXPECT_EQ(refused.order, (std::vector<std::size_t>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace formivex
