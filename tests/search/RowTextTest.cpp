// The texts of a typed result row, and the typed rows the search hands over.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "search/CollectedResults.h"
#include "search/CompositionSearch.h"
#include "search/RowSink.h"
#include "search/RowText.h"
#include "search/SlotTable.h"
#include "text/TextNumber.h"

namespace formivex {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr std::int32_t kMinCount = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMaxCount = std::numeric_limits<std::int32_t>::max();

struct CellCase {
  const char* name;
  std::vector<std::int32_t> counts;  // slots 0.., the rest 0
  int slotCount;
  double mass;
  double deviationMmu;
  float rdb;
  std::array<const char*, 4> cells;
};

FormulaRow MakeRow(const CellCase& c) {
  FormulaRow row;
  for (std::size_t i = 0; i < c.counts.size(); ++i) row.counts[i] = c.counts[i];
  row.mass = c.mass;
  row.deviationMmu = c.deviationMmu;
  row.rdb = c.rdb;
  return row;
}

// Slots of the built-in table: C, [13]C, H, D, N, [15]N, O, ...
const std::vector<CellCase> kCellCases = {
    {"Ordinary",
     {7, 0, 8, 0, 1, 0, 2},
     kSlotCount,
     138.0555036,
     -0.30363,
     4.5f,
     {"C7H8NO2", "4.5", "138.055504", "-0.304"}},
    {"OnesAreBareSymbols",
     {1, 1, 1, 0, 1, 0, 1},
     kSlotCount,
     1.0,
     0.0,
     0.0f,
     {"C[13]CHNO", "0.0", "1.000000", "0.000"}},
    {"NegativeCountsKeepTheirSign",
     {-1, 0, 0, 0, 1, 0, 1},
     kSlotCount,
     -12.0,
     12000.0,
     -0.5f,
     {"C-1NO", "-0.5", "-12.000000", "12000.000"}},
    {"ExtremeCounts",
     {kMinCount, 0, kMaxCount},
     kSlotCount,
     1e300,
     -1e303,
     1e30f,
     {"C-2147483648H2147483647", "1000000015047466219876688855040.0",
      "100000000000000005250476025520442024870446858110815915491585411551180245798890819578637137"
      "508044786404370444383288387817694252323536043057564479218478670698284838720092657580373783"
      "023379478809005936895323497079994508111903896764088007465274278014249457925878882005684283"
      "8115669472196386865459400540160.000000",
      "-10000000000000000001617650767864564382126686462316594382954950171011174992257387478652602"
      "430342139152537797735681803374160274458205677791996433915416060260686111507461222849761772"
      "566500442005272768073270676904621126614275001970512264898982606787633914493760885472923208"
      "14127957486330655468919122263277568.000"}},
    {"SlotsBeyondTheCountAreLeftOut",
     {2, 0, 3, 0, 4},
     3,
     0.0004999,
     0.0005001,
     -0.25f,
     {"C2H3", "-0.2", "0.000500", "0.001"}},
    {"NotFinite", {}, kSlotCount, kInf, kNan, -0.0f, {"", "-0.0", "inf", "nan"}},
    {"MinusInfinityAndMinusNan",
     {0, 0, 5},
     kSlotCount,
     -kInf,
     -kNan,
     0.05f,
     {"H5", "0.1", "-inf", "-nan"}},
};

class RowCells : public testing::TestWithParam<CellCase> {};

TEST_P(RowCells, ArePrintfsTextsOfTheValues) {
  const CellCase& c = GetParam();
  const RowFormat format(BuiltInSlotTable(), c.slotCount);
  const FormulaRow row = MakeRow(c);
  for (int column = 0; column < 4; ++column) {
    std::string text = "kept:";
    AppendRowCell(row, column, format, text);
    EXPECT_EQ(text, std::string("kept:") + c.cells[static_cast<std::size_t>(column)])
        << "column " << column;
  }
  std::string beyond;
  AppendRowCell(row, 4, format, beyond);
  AppendRowCell(row, -1, format, beyond);
  EXPECT_EQ(beyond, "");
}

TEST_P(RowCells, ShownValuesAreWhatTheTextsRead) {
  const CellCase& c = GetParam();
  const RowFormat format(BuiltInSlotTable(), c.slotCount);
  const FormulaRow row = MakeRow(c);
  for (int column = 0; column < 4; ++column) {
    std::string text;
    AppendRowCell(row, column, format, text);
    const double shown = ShownValue(row, column);
    const double read = ParseReal(text);
    EXPECT_EQ(shown, read) << "column " << column << " text " << text;
    EXPECT_EQ(std::signbit(shown), std::signbit(read)) << "column " << column << " text " << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, RowCells, testing::ValuesIn(kCellCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Keeps what the search hands over, formatted through the one function.
class TypedRows : public RowSink {
 public:
  explicit TypedRows(RowFormat format) : format_(std::move(format)) {}
  void Clear() override {
    rows.clear();
    cleared += 1;
  }
  void Add(const FormulaRow& row) override {
    CollectedResults::Row cells;
    for (int column = 0; column < 4; ++column)
      AppendRowCell(row, column, format_, cells[static_cast<std::size_t>(column)]);
    rows.push_back(cells);
    typed.push_back(row);
  }
  void AddNoMatches() override { rows.push_back({std::string(kNoMatchesText), "", "", ""}); }

  std::vector<CollectedResults::Row> rows;
  std::vector<FormulaRow> typed;
  int cleared = 0;

 private:
  RowFormat format_;
};

struct SearchCase {
  const char* name;
  double mass;
  double tolerance;
  double charge;
  int slotCount;
};

class TypedSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(TypedSearch, RowsFormatToTheTextSearchsRows) {
  const SearchCase& c = GetParam();
  const SearchParameters parameters{.measuredMass = c.mass,
                                    .toleranceMmu = c.tolerance,
                                    .charge = c.charge,
                                    .slotCount = c.slotCount};
  SlotTable textSlots = BuiltInSlotTable();
  CollectedResults texts;
  const SearchCount textHits = RunSearch(textSlots, parameters, texts, texts);

  SlotTable typedSlots = BuiltInSlotTable();
  TypedRows typed(RowFormat(typedSlots, c.slotCount));
  CollectedResults display;
  const SearchCount typedHits = RunSearch(typedSlots, parameters, typed, display);

  EXPECT_EQ(typed.cleared, 1);
  EXPECT_EQ(typed.typed.empty(), std::string(c.name) == "NoMatches");
  EXPECT_EQ(typed.rows, texts.rows);
  EXPECT_EQ(typedHits, textHits);
  EXPECT_EQ(display.searched, texts.searched);
  for (const FormulaRow& row : typed.typed) {
    EXPECT_GE(row.rdb, -0.5f);
    EXPECT_EQ(row.deviationMmu, (c.mass - row.mass) * 1000.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, TypedSearch,
                         testing::Values(SearchCase{"Worked138", 138.0552, 10, 0, kSlotCount},
                                         SearchCase{"Charged", 300.1, 50, 2, kSlotCount},
                                         SearchCase{"FewSlots", 250.05, 200, -1, 5},
                                         SearchCase{"NoMatches", 0.5, 1, 0, kSlotCount}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace formivex
