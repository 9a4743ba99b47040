// Packed rows give back every text as it was put in, whatever its length and however many rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/PackedRows.h"
#include "report/RowAssembler.h"
#include "search/CollectedResults.h"
#include "search/SlotTable.h"

namespace formivex {
namespace {

TEST(PackedRows, EveryCellComesBackWhateverItsLength) {
  const std::vector<std::vector<std::string>> rows = {
      {},
      {""},
      {"C", "", "138.055504", "-0.304"},
      {std::string(127, 'a'), std::string(128, 'b'), std::string(16383, 'c')},
      {std::string(16384, 'd'), std::string("nul\0inside", 10)},
      {std::string(3 << 20, 'e'), "after a row larger than a block"},
      {"a", "b", "c", "d", "e", "f", "g"},
  };
  PackedRows packed;
  for (const auto& row : rows) packed.append(row);
  ASSERT_EQ(packed.size(), rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    ASSERT_EQ(packed.cellCount(r), rows[r].size()) << r;
    const std::vector<std::string_view> cells = packed.cells(r);
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      EXPECT_EQ(packed.cell(r, c), rows[r][c]) << r << "," << c;
      EXPECT_EQ(cells[c], rows[r][c]) << r << "," << c;
    }
    EXPECT_EQ(packed.cell(r, rows[r].size()), "") << "a column beyond the row is empty";
  }
}

TEST(PackedRows, ViewsStayValidAsBlocksFillAndAMillionRowsStaySmall) {
  PackedRows packed;
  const std::string_view first = [&] {
    const std::string_view cells[] = {"C7H8NO2", "4.5", "138.055504", "-0.304"};
    return packed.cell(packed.append(cells, 4), 0);
  }();
  for (int i = 0; i < 1'000'000; ++i) {
    std::string formula = "C";
    formula += std::to_string(i % 200);
    formula += 'H';
    formula += std::to_string(i % 400);
    const std::string_view cells[] = {formula, "4.5", "1138.055504", "-1000.304"};
    packed.append(cells, 4);
  }
  EXPECT_EQ(first, "C7H8NO2");
  EXPECT_EQ(packed.cell(1000, 0), "C199H199");
  EXPECT_EQ(packed.cell(1'000'000, 3), "-1000.304");
  // Four strings a row would take over 128 bytes; packed, the texts and index take under 48.
  EXPECT_LT(packed.bytes(), std::size_t{48} * packed.size());
  packed.clear();
  EXPECT_TRUE(packed.empty());
  EXPECT_EQ(packed.bytes(), 0u);
}

// The search's rows assembled and packed are the rows it lists as strings, in its order.
TEST(PackedRows, HoldTheSearchsRowsAndStopsWhenAsked) {
  const SearchParameters parameters{.measuredMass = 338.0552, .toleranceMmu = 3000};
  SlotTable table = BuiltInSlotTable();
  table[12].maxCount = 3;
  CollectedResults expected;
  RunSearch(table, parameters, expected, expected);
  ASSERT_GT(expected.rows.size(), 1000u);

  table = BuiltInSlotTable();
  table[12].maxCount = 3;
  PackedRows rows;
  const auto pack = [](PackedRows& into) {
    return [&into](const RowCells& row) { into.append(row.data(), row.size()); };
  };
  RowAssembler list(pack(rows));
  CollectedResults display;
  RunSearch(table, parameters, list, display);
  list.finish();
  ASSERT_EQ(rows.size(), expected.rows.size());
  for (std::size_t r = 0; r < expected.rows.size(); ++r) {
    for (std::size_t c = 0; c < 4; ++c) ASSERT_EQ(rows.cell(r, c), expected.rows[r][c]);
  }

  // A stop keeps every row listed before it, and the hit counter counts exactly those.
  table = BuiltInSlotTable();
  table[12].maxCount = 3;
  PackedRows kept;
  RowAssembler stopped(pack(kept), [&] { return kept.size() >= 100; });
  RunSearch(table, parameters, stopped, display);
  stopped.finish();
  ASSERT_GE(kept.size(), 100u);
  ASSERT_LT(kept.size(), expected.rows.size());
  EXPECT_EQ(display.hits.text(), std::to_string(kept.size()));
  for (std::size_t r = 0; r < kept.size(); ++r) ASSERT_EQ(kept.cell(r, 0), expected.rows[r][0]);
}

}  // namespace
}  // namespace formivex
