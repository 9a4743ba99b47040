// The fast search against the literal enumeration on generated searches: every row, the
// Searched and Hits values and the pruned ranges must agree, whatever the search's tuning.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "search/CollectedResults.h"
#include "search/SlotTable.h"
#include "search/WindowSearch.h"
#include "tests/search/LiteralSearch.h"

namespace formivex {
namespace {

struct Generated {
  SlotTable slots;
  SearchParameters parameters;
  std::string description;
};

std::string Describe(const SlotTable& slots, const SearchParameters& p) {
  std::ostringstream text;
  text.precision(17);
  text << "mass " << p.measuredMass << " tol " << p.toleranceMmu << " charge " << p.charge
       << " slotCount " << p.slotCount << " |";
  for (const ElementSlot& s : slots) {
    if (s.minCount == 0 && s.maxCount == 0) continue;
    text << " " << s.symbol << "(" << s.exactMass << "," << s.rdbCoefficient << ") " << s.minCount
         << ".." << s.maxCount;
  }
  return text.str();
}

// Searches of a few thousand combinations: built-in and substituted slots, negative minimums,
// empty ranges, masses that sum to exact window bounds, all charges and tolerances.
class SearchGenerator {
 public:
  explicit SearchGenerator(std::uint64_t seed) : random_(seed) {}

  Generated Next() {
    SlotTable slots = BuiltInSlotTable();
    for (ElementSlot& s : slots) s.minCount = s.maxCount = 0;
    const int family = Pick(0, 3);
    const int active = Pick(2, 6);
    double box = 1.0;
    for (int n = 0; n < active; ++n) {
      ElementSlot& s = slots[static_cast<std::size_t>(Pick(0, kSlotCount - 1))];
      if (family == 1 || Chance(0.2)) Substitute(s, family == 1);
      const int low = Chance(0.3) ? Pick(-4, -1) : Pick(0, 2);
      int high = low + Pick(0, 14);
      if (Chance(0.04)) high = low - 1;  // an empty range
      while (box * (high - low + 1) > 30000 && high > low) --high;
      s.minCount = low;
      s.maxCount = high;
      box *= std::max(1, high - low + 1);
    }
    if (Chance(0.15)) {
      ElementSlot& last = slots[kSlotCount - 1];
      last.exactMass = Chance(0.5) ? 0.0 : -Pick(1, 40) * 0.731;
      last.minCount = Pick(-3, 1);
      last.maxCount = last.minCount + Pick(0, 4);
    }

    SearchParameters p;
    p.charge = Choose<double>({0, 0, 1, -1, 2, 0.5, -3});
    p.slotCount = Chance(0.1) ? Pick(11, 13) : kSlotCount;
    p.measuredMass = MassOfSomeCombination(slots, p) + Choose<double>({0, 0, 0.0004, -0.0031, 0.7});
    p.toleranceMmu = Choose<double>({0, 0, -1, 0.001, 1, 5, 10, 50, 500, 1000, 2000});
    if (family == 2) {
      // A window whose bounds sit exactly on sums of round masses.
      p.measuredMass = std::round(p.measuredMass);
      p.toleranceMmu = Choose<double>({0, 500, 1000, 3000});
      p.charge = 0;
    }
    return {slots, p, Describe(slots, p)};
  }

 private:
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
  template <typename T>
  T Choose(std::initializer_list<T> values) {
    return *(values.begin() + Pick(0, static_cast<int>(values.size()) - 1));
  }

  void Substitute(ElementSlot& s, bool odd) {
    s.exactMass = odd ? Choose<double>({0.0, -7.3, 1e-7, 3e-12, 5000.123, 0.1, 0.2, 0.3, -0.1, 1.0,
                                        2.0, 0.5, 97.976896, 1e-310})
                      : Choose<double>({1.0, 2.0, 3.0, 0.5, 0.1, 0.2, 0.3, 39.9623831, 6.015122});
    s.rdbCoefficient = Choose<float>({-1.5f, -1.0f, 0.0f, 0.5f, 1.0f, 2.0f, 3.5f, -6.0f});
  }

  double MassOfSomeCombination(const SlotTable& slots, const SearchParameters& p) {
    SlotCounts counts{};
    for (std::size_t i = 0; i < slots.size(); ++i) {
      const ElementSlot& s = slots[i];
      counts[i] = s.maxCount >= s.minCount ? Pick(s.minCount, s.maxCount) : s.minCount;
    }
    return FormulaMass(slots, counts, p.charge, p.electronMass, p.slotCount);
  }

  std::mt19937_64 random_;
};

struct Tuning {
  const char* name;
  SearchTuning tuning;
};

const std::vector<Tuning> kTunings = {
    {"chosen", {}},
    {"no table", {.split = kSlotCount}},
    {"one table", {.split = 0}},
    {"tiny tables", {.maxTableEntries = 6}},
    // Near the estimates of wide boxes: a table beyond the bound falls back to a smaller one.
    {"tables of a few hundred", {.maxTableEntries = 300}},
    {"tables of a few thousand", {.maxTableEntries = 3000}},
    {"table of the last slot", {.split = kSlotCount - 1}},
    {"middle split", {.split = 5}},
};

TEST(SearchDifferential, FastSearchMatchesTheLiteralEnumeration) {
  SearchGenerator generator(20261216);
  for (int n = 0; n < 500; ++n) {
    const Generated g = generator.Next();
    SlotTable reference = g.slots;
    const test::LiteralOutcome expected = test::LiteralSearch(reference, g.parameters);
    for (const Tuning& t : kTunings) {
      SCOPED_TRACE(std::to_string(n) + " " + t.name + ": " + g.description);
      SlotTable slots = g.slots;
      CollectedResults out;
      const SearchCount hits = RunSearch(slots, g.parameters, out, out, t.tuning);
      ASSERT_EQ(out.rows, expected.rows);
      ASSERT_EQ(out.searched, expected.searched);
      ASSERT_EQ(out.hits, expected.hits);
      ASSERT_EQ(hits, expected.hits);
      for (int i = 0; i < kSlotCount; ++i) {
        ASSERT_EQ(slots[static_cast<std::size_t>(i)].maxCount,
                  reference[static_cast<std::size_t>(i)].maxCount);
      }
    }
  }
}

// Realistic searches over the built-in elements, with windows that catch many formulas.
TEST(SearchDifferential, BuiltInElementsOverWideRanges) {
  struct Case {
    double mass;
    double tolerance;
    std::vector<int> max;  // C, [13]C, H, D, N, [15]N, O, F, Na, Si, P, S, Cl, Br
  };
  const std::vector<Case> cases = {
      {138.0552, 10, {30, 0, 50, 0, 5, 0, 10, 0, 0, 0, 0, 0, 0, 0}},
      {245.0321, 20, {16, 1, 30, 0, 4, 0, 6, 2, 1, 0, 1, 1, 2, 1}},
      {301.1418, 5, {20, 0, 40, 2, 5, 1, 6, 3, 0, 1, 0, 2, 0, 0}},
      {180.0634, 300, {10, 1, 20, 1, 2, 0, 8, 0, 1, 0, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SlotTable slots = BuiltInSlotTable();
    for (int i = 0; i < kSlotCount; ++i)
      slots[static_cast<std::size_t>(i)].maxCount = c.max[static_cast<std::size_t>(i)];
    const SearchParameters p{.measuredMass = c.mass, .toleranceMmu = c.tolerance};
    SlotTable reference = slots;
    const test::LiteralOutcome expected = test::LiteralSearch(reference, p);
    for (const Tuning& t : kTunings) {
      SCOPED_TRACE(std::to_string(c.mass) + " " + t.name);
      SlotTable fast = slots;
      CollectedResults out;
      RunSearch(fast, p, out, out, t.tuning);
      EXPECT_EQ(out.rows, expected.rows);
      EXPECT_EQ(out.searched, expected.searched);
      EXPECT_EQ(out.hits, expected.hits);
    }
  }
}

}  // namespace
}  // namespace formivex

namespace formivex {
namespace {

// Negative minimums on wide realistic boxes (the calculator accepts e.g. a C minimum of -1): the
// fast search's own bounds (walk ranges, table caps, split estimates) must not lose a formula.
TEST(SearchDifferential, NegativeMinimumsOverWideRanges) {
  struct Case {
    double mass;
    double tolerance;
    double charge;
    std::vector<std::array<int, 2>> ranges;  // min, max of C, [13]C, H, D, N, [15]N, O, F, ...
  };
  const std::vector<Case> cases = {
      {138.0552, 10, 0, {{-1, 30}, {0, 0}, {-2, 50}, {0, 0}, {-1, 5}, {0, 0}, {-1, 10}}},
      {245.0321,
       20,
       0,
       {{-2, 16},
        {0, 0},
        {-3, 30},
        {0, 0},
        {-1, 4},
        {0, 0},
        {-1, 6},
        {0, 2},
        {0, 0},
        {0, 0},
        {0, 0},
        {0, 1},
        {-1, 2},
        {-1, 1}}},
      {400.1,
       5,
       1,
       {{-1, 30},
        {0, 0},
        {-2, 60},
        {0, 0},
        {-1, 6},
        {0, 0},
        {-1, 10},
        {0, 0},
        {0, 0},
        {0, 0},
        {0, 0},
        {-1, 2},
        {-1, 2}}},
      {66.9183,
       1000,
       -1,
       {{-3, 6},
        {0, 0},
        {-4, 10},
        {0, 0},
        {0, 0},
        {0, 0},
        {-2, 3},
        {0, 0},
        {0, 0},
        {0, 0},
        {0, 0},
        {0, 0},
        {-1, 1},
        {-2, 1}}},
  };
  for (const Case& c : cases) {
    SlotTable slots = BuiltInSlotTable();
    for (std::size_t i = 0; i < slots.size(); ++i) {
      const std::array<int, 2> range = i < c.ranges.size() ? c.ranges[i] : std::array{0, 0};
      slots[i].minCount = range[0];
      slots[i].maxCount = range[1];
    }
    const SearchParameters p{
        .measuredMass = c.mass, .toleranceMmu = c.tolerance, .charge = c.charge};
    SlotTable reference = slots;
    const test::LiteralOutcome expected = test::LiteralSearch(reference, p);
    ASSERT_GT(expected.hits.value(), 0u) << c.mass;
    for (const Tuning& t : kTunings) {
      SCOPED_TRACE(std::to_string(c.mass) + " " + t.name);
      SlotTable fast = slots;
      CollectedResults out;
      RunSearch(fast, p, out, out, t.tuning);
      EXPECT_EQ(out.rows, expected.rows);
      EXPECT_EQ(out.searched, expected.searched);
      EXPECT_EQ(out.hits, expected.hits);
    }
  }
}

// The calculator prunes each slot's maximum on its own, before the enumeration: with C from -1,
// C-1Br (66.918 u) would be inside the window, but Br alone (78.918 u) is over it, so Br's
// maximum becomes 0 and neither the literal enumeration nor the fast search lists it.
TEST(SearchDifferential, PruningTakesEachSlotOnItsOwn) {
  SlotTable slots = BuiltInSlotTable();
  for (ElementSlot& s : slots) s.minCount = s.maxCount = 0;
  slots[0].minCount = -1;
  slots[13].maxCount = 1;
  const SearchParameters p{.measuredMass = 66.9183, .toleranceMmu = 1};
  SlotTable reference = slots;
  const test::LiteralOutcome expected = test::LiteralSearch(reference, p);
  CollectedResults out;
  RunSearch(slots, p, out, out);
  EXPECT_EQ(out.rows, expected.rows);
  EXPECT_EQ(out.rows, (std::vector<CollectedResults::Row>{{"No matches", "", "", ""}}));
  EXPECT_EQ(slots[13].maxCount, 0);
}

}  // namespace
}  // namespace formivex
