// Searches whose boxes are far too large for the literal enumeration, and searches whose
// arithmetic meets infinities or NaN.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "search/CollectedResults.h"
#include "search/SlotTable.h"
#include "tests/search/LiteralSearch.h"

namespace formivex {
namespace {

constexpr int kInt32Min = std::numeric_limits<int>::min();
using Wide = SearchCount::Value;

std::string Decimal(Wide v) { return SearchCount(v).text(); }

// Counts from 2^31 below zero up to 0: only the empty formula (mass 0) is inside the window,
// and it is the last combination, so every combination is computed before it.
TEST(SearchLargeBox, EveryCombinationBeforeTheLastIsCounted) {
  struct Case {
    std::vector<int> slots;  // slots whose range is [-2^31, 0]
    std::string searched;
  };
  const Wide side = (Wide{1} << 31) + 1;
  const std::vector<Case> cases = {
      {{0}, Decimal(side)},
      {{0, 2}, Decimal(side * side)},
      {{2, 13}, Decimal(side * side)},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
       "more than 340282366920938463463374607431768211455"},
  };
  for (const Case& c : cases) {
    SlotTable slots = BuiltInSlotTable();
    for (ElementSlot& s : slots) s.minCount = s.maxCount = 0;
    for (int i : c.slots) slots[static_cast<std::size_t>(i)].minCount = kInt32Min;
    CollectedResults out;
    RunSearch(slots, {.measuredMass = 0, .toleranceMmu = 10}, out, out);
    EXPECT_EQ(out.searched.text(), c.searched);
    EXPECT_EQ(out.hits.text(), "1");
    ASSERT_EQ(out.rows.size(), 1u);
    EXPECT_EQ(out.rows[0], (CollectedResults::Row{"", "1.0", "0.000000", "0.000"}));
  }
}

// Moving one range end far out adds only combinations outside the window, so Searched grows
// linearly with it: the literal figures at two nearby ends predict the far one exactly.
TEST(SearchLargeBox, FarRangeEndsExtendSearchedLinearly) {
  struct Case {
    const char* name;
    int slot;
    double mass;   // substituted mass of the slot, or 0 to keep it
    bool moveMin;  // which end moves
    int nearEnd;
    int farEnd;
  };
  const std::vector<Case> cases = {
      {"H from far below", 2, 0, true, -400, -2000000000},
      {"Br from far below", 13, 0, true, -10, -2000000000},
      {"falling last slot far above", 13, -5.3, false, 60, 2000000000},
      {"C from far below", 0, 0, true, -40, -2000000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto prepare = [&c](int end) {
      SlotTable slots = BuiltInSlotTable();
      ElementSlot& s = slots[static_cast<std::size_t>(c.slot)];
      if (c.mass != 0) s.exactMass = c.mass;
      (c.moveMin ? s.minCount : s.maxCount) = end;
      return slots;
    };
    const SearchParameters p{.measuredMass = 138.0552, .toleranceMmu = 10};
    const int step = c.moveMin ? -1 : 1;
    SlotTable near = prepare(c.nearEnd);
    SlotTable next = prepare(c.nearEnd + step);
    const test::LiteralOutcome a = test::LiteralSearch(near, p);
    const test::LiteralOutcome b = test::LiteralSearch(next, p);
    ASSERT_EQ(a.rows, b.rows);
    const Wide perStep = b.searched.value() - a.searched.value();
    const auto steps = static_cast<Wide>(std::abs(static_cast<long long>(c.farEnd) - c.nearEnd));

    SlotTable far = prepare(c.farEnd);
    CollectedResults out;
    RunSearch(far, p, out, out);
    EXPECT_EQ(out.rows, a.rows);
    EXPECT_EQ(out.searched.text(), Decimal(a.searched.value() + perStep * steps));
    EXPECT_EQ(out.hits, a.hits);
  }
}

// Overflowing or non-finite arithmetic: the search still does exactly what the literal
// enumeration does, NaN masses inside the window included.
TEST(SearchLargeBox, NonFiniteArithmeticFollowsTheLiteralOrder) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    double measured;
    double charge;
    std::vector<std::pair<int, double>> masses;  // substituted slot masses
    std::vector<std::array<int, 3>> ranges;      // slot, min, max
  };
  const std::vector<Case> cases = {
      {"NaN measured mass", kNan, 0, {}, {{0, 0, 3}, {2, 0, 4}}},
      {"infinite slot mass", 30, 0, {{7, kInf}}, {{0, 0, 3}, {2, 0, 6}, {7, -1, 2}}},
      {"overflowing counts", 30, 0, {{3, 1e308}}, {{0, 0, 3}, {2, 0, 6}, {3, -3, 2}}},
      {"infinity minus infinity",
       30,
       0,
       {{3, 1e308}, {5, -1e308}},
       {{0, 0, 2}, {3, 0, 2}, {5, 0, 2}, {13, 0, 1}}},
      {"infinite charge", 30, kInf, {}, {{0, 0, 3}, {2, 0, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SlotTable slots = BuiltInSlotTable();
    for (ElementSlot& s : slots) s.minCount = s.maxCount = 0;
    for (const auto& [slot, mass] : c.masses)
      slots[static_cast<std::size_t>(slot)].exactMass = mass;
    for (const auto& r : c.ranges) {
      slots[static_cast<std::size_t>(r[0])].minCount = r[1];
      slots[static_cast<std::size_t>(r[0])].maxCount = r[2];
    }
    const SearchParameters p{.measuredMass = c.measured, .toleranceMmu = 10, .charge = c.charge};
    SlotTable reference = slots;
    const test::LiteralOutcome expected = test::LiteralSearch(reference, p);
    CollectedResults out;
    RunSearch(slots, p, out, out);
    EXPECT_EQ(out.rows, expected.rows);
    EXPECT_EQ(out.searched, expected.searched);
    EXPECT_EQ(out.hits, expected.hits);
  }
}

// The row texts are printf's, including ties and negative zero.
TEST(SearchLargeBox, RowTextsAreThoseOfPrintf) {
  SlotTable slots = BuiltInSlotTable();
  for (ElementSlot& s : slots) s.minCount = s.maxCount = 0;
  slots[3].exactMass = 0.0000005;   // deviations round to "-0.000"
  slots[3].rdbCoefficient = -1.5f;  // RDB ties such as 0.25 and -0.25
  slots[3].maxCount = 3;
  slots[5].exactMass = 1.0000005;
  slots[5].rdbCoefficient = 0.5f;
  slots[5].minCount = -2;
  slots[5].maxCount = 2;
  const SearchParameters p{.measuredMass = 1, .toleranceMmu = 3000};
  SlotTable reference = slots;
  const test::LiteralOutcome expected = test::LiteralSearch(reference, p);
  CollectedResults out;
  RunSearch(slots, p, out, out);
  EXPECT_EQ(out.rows, expected.rows);
  EXPECT_GT(out.rows.size(), 5u);
}

}  // namespace
}  // namespace formivex
