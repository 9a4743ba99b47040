// The calculator's worked examples, on the built-in slot table.

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "search/CollectedResults.h"
#include "search/CompositionSearch.h"
#include "search/SlotTable.h"
#include "tests/search/LiteralSearch.h"

namespace formivex {
namespace {

using Rows = std::vector<CollectedResults::Row>;

const Rows kSevenRows = {
    {"CH8N5O3", "0.5", "138.062714", "-7.514"},   {"C2H8N3O4", "0.5", "138.051481", "3.719"},
    {"C3H10N2O4", "0.0", "138.064057", "-8.857"}, {"C4H10O5", "0.0", "138.052823", "2.377"},
    {"C5H6N4O", "5.0", "138.054161", "1.039"},    {"C7H8NO2", "4.5", "138.055504", "-0.304"},
    {"C11H6", "9.0", "138.046950", "8.250"}};
const Rows kNoMatches = {{"No matches", "", "", ""}};

struct Example {
  const char* name;
  double mass;
  double tolerance;
  double charge;
  std::optional<int> carbonMin;
  Rows rows;
  const char* searched;
  const char* hits;
  std::vector<int> prunedMax;  // slots 0..13
};

const std::vector<int> kPruned138 = {11, 0, 50, 0, 5, 0, 8, 0, 0, 0, 0, 0, 0, 0};

void PrintTo(const Example& e, std::ostream* os) { *os << e.name; }

class SearchExamples : public testing::TestWithParam<Example> {};

TEST_P(SearchExamples, MatchTheWorkedFigures) {
  const Example& e = GetParam();
  SlotTable slots = BuiltInSlotTable();
  if (e.carbonMin) slots[0].minCount = *e.carbonMin;
  CollectedResults out;
  const SearchCount hits = RunSearch(
      slots, {.measuredMass = e.mass, .toleranceMmu = e.tolerance, .charge = e.charge}, out, out);
  EXPECT_EQ(out.rows, e.rows);
  EXPECT_EQ(out.searched.text(), e.searched);
  EXPECT_EQ(out.hits.text(), e.hits);
  EXPECT_EQ(hits.text(), e.hits);
  std::vector<int> pruned;
  for (const ElementSlot& s : slots) pruned.push_back(s.maxCount);
  EXPECT_EQ(pruned, e.prunedMax);
}

INSTANTIATE_TEST_SUITE_P(
    BuiltInTable, SearchExamples,
    testing::Values(
        Example{"Mass138", 138.0552, 10, 0, {}, kSevenRows, "30619", "7", kPruned138},
        Example{"ExactTwelve",
                12,
                0,
                0,
                {},
                {{"C", "2.0", "12.000000", "0.000"}},
                "13",
                "1",
                {1, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        Example{"MassZero",
                0,
                10,
                0,
                {},
                {{"", "1.0", "0.000000", "0.000"}},
                "1",
                "1",
                std::vector<int>(14, 0)},
        Example{"CarbonMinAboveMax", 138.0552, 10, 0, 12, kNoMatches, "0", "0", kPruned138},
        Example{"NarrowWindow", 138.0552, 0.001, 0, {}, kNoMatches, "0", "0", kPruned138},
        Example{"NegativeTolerance",
                138.0552,
                -10,
                0,
                {},
                kNoMatches,
                "0",
                "0",
                {11, 0, 50, 0, 5, 0, 8, 0, 0, 0, 0, 0, 0, 0}}),
    [](const testing::TestParamInfo<Example>& info) { return std::string(info.param.name); });

TEST(SearchExamples, ChargeOneShiftsEveryMassByOneElectron) {
  SlotTable slots = BuiltInSlotTable();
  CollectedResults out;
  const SearchParameters p{.measuredMass = 138.0552, .toleranceMmu = 10, .charge = 1};
  RunSearch(slots, p, out, out);
  ASSERT_EQ(out.rows.size(), kSevenRows.size());
  for (std::size_t i = 0; i < out.rows.size(); ++i) {
    EXPECT_EQ(out.rows[i][0], kSevenRows[i][0]);
    EXPECT_EQ(out.rows[i][1], kSevenRows[i][1]);
  }
  EXPECT_EQ(out.rows[0][2], "138.062165");
  EXPECT_EQ(out.rows[0][3], "-6.965");
  SlotTable reference = BuiltInSlotTable();
  const test::LiteralOutcome literal = test::LiteralSearch(reference, p);
  EXPECT_EQ(out.rows, literal.rows);
  EXPECT_EQ(out.searched, literal.searched);
}

TEST(SearchExamples, BuiltInSearchComputesTheStatedCombinations) {
  SlotTable slots = BuiltInSlotTable();
  EXPECT_EQ(
      test::LiteralSearch(slots, {.measuredMass = 138.0552, .toleranceMmu = 10}).computed.text(),
      "33048");
}

// Records the display calls in order, so that a window sees the counters as it expects.
class RecordingDisplay : public SearchDisplay {
 public:
  std::vector<std::string> calls;
  void clearHeaderLines() override { calls.push_back("clear"); }
  void showSearched(const SearchCount& c) override { calls.push_back("searched " + c.text()); }
  void showHits(const SearchCount& c) override { calls.push_back("hits " + c.text()); }
};

TEST(SearchExamples, CountersAreResetFirstAndFinalLast) {
  struct Case {
    double mass;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {138.0552, {"clear", "hits 0", "searched 0", "searched 30619", "hits 7"}},
      {1e6, {"clear", "hits 0", "searched 0", "hits 0"}},
  };
  for (const Case& c : cases) {
    SlotTable slots = BuiltInSlotTable();
    CollectedResults list;
    list.rows.push_back({"stale", "", "", ""});
    RecordingDisplay display;
    RunSearch(slots, {.measuredMass = c.mass, .toleranceMmu = 10}, list, display);
    EXPECT_EQ(display.calls, c.calls);
    EXPECT_NE(list.rows.front()[0], "stale");
  }
}

TEST(PruneRanges, LowersOnlyWhatAFiniteQuotientBounds) {
  struct Case {
    double mass;
    int maxCount;
    double upper;
    int expected;
  };
  const std::vector<Case> cases = {
      {12.0, 30, 138.0652, 11},               // quotient 11.5 truncated
      {12.0, 5, 138.0652, 5},                 // already below
      {12.0, 0, 138.0652, 0},                 // 0 is left alone
      {12.0, -3, 138.0652, -3},               // negative: quotient is larger
      {12.0, 30, -30.0, -2},                  // negative bound truncates toward zero
      {0.0, 30, 138.0, 30},                   // no bound from a weightless slot
      {-5.0, 30, 138.0, 30},                  // nor from a negative mass
      {1e-300, 30, 138.0, 30},                // quotient beyond the 32-bit range
      {1e-300, 30, -138.0, -2147483647 - 1},  // clamped, never converted unchecked
      {12.0, 30, std::numeric_limits<double>::quiet_NaN(), 30},
      {std::numeric_limits<double>::infinity(), 30, 138.0, 30},
  };
  for (const Case& c : cases) {
    SlotTable slots = BuiltInSlotTable();
    slots[3].exactMass = c.mass;
    slots[3].maxCount = c.maxCount;
    PruneRanges(slots, c.upper);
    EXPECT_EQ(slots[3].maxCount, c.expected) << c.mass << " " << c.upper;
  }
}

}  // namespace
}  // namespace formivex
