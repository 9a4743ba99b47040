// The wide searches of the speed benchmarks (issue 11) against the literal enumeration's output,
// measured once and stored (the literal runs take seconds to minutes): rows, Searched and Hits.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "search/CollectedResults.h"
#include "search/SlotTable.h"
#include "search/WindowSearch.h"
#include "tests/search/RowsDigest.h"

namespace formivex {
namespace {

struct Substitution {
  int slot;
  const char* symbol;
  double mass;  // as the element picker passes it on: six decimals
  float rdbCoefficient;
};

struct WideCase {
  const char* name;
  double mass;
  double tolerance;
  std::array<int, kSlotCount> max;  // C, [13]C, H, D, N, [15]N, O, F, Na, Si, P, S, Cl, Br
  std::vector<Substitution> elements;
  const char* searched;
  const char* hits;
  const char* digest;
};

const std::vector<WideCase> kCases = {
    {"mass1200",
     1200.4,
     2,
     {100, 0, 200, 0, 20, 0, 30, 0, 0, 0, 3, 5, 0, 0},
     {},
     "283544365",
     "605",
     "e002786575aff545"},
    {"mass612",
     612.1521,
     5,
     {60, 0, 120, 0, 10, 0, 20, 6, 2, 2, 2, 3, 3, 2},
     {},
     "5266156498",
     "23131",
     "7a72190308980a6f"},
    // I, K and B (catalogue valences 1, 1 and 3) in the [13]C, D and [15]N slots.
    {"mass300",
     300.1,
     10,
     {40, 2, 80, 2, 10, 2, 15, 10, 0, 0, 2, 4, 4, 3},
     {{1, "I", 126.904473, -1.0f}, {3, "K", 38.963706, -1.0f}, {5, "B", 11.009305, 1.0f}},
     "7656607563",
     "2166",
     "036484be9d73789f"},
};

const std::vector<std::pair<const char*, SearchTuning>> kTunings = {
    {"chosen", {}},
    {"middle split", {.split = 5}},
};

TEST(SearchWideBox, GivesTheLiteralEnumerationsStoredOutput) {
  for (const WideCase& c : kCases) {
    for (const auto& [tuningName, tuning] : kTunings) {
      SCOPED_TRACE(std::string(c.name) + " " + tuningName);
      SlotTable slots = BuiltInSlotTable();
      for (std::size_t i = 0; i < slots.size(); ++i) slots[i].maxCount = c.max[i];
      for (const Substitution& e : c.elements) {
        ElementSlot& s = slots[static_cast<std::size_t>(e.slot)];
        s.symbol = e.symbol;
        s.exactMass = e.mass;
        s.rdbCoefficient = e.rdbCoefficient;
      }
      CollectedResults out;
      RunSearch(slots, {.measuredMass = c.mass, .toleranceMmu = c.tolerance}, out, out, tuning);
      EXPECT_EQ(out.searched.text(), c.searched);
      EXPECT_EQ(out.hits.text(), c.hits);
      EXPECT_EQ(test::Digest(out.rows), c.digest);
    }
  }
}

}  // namespace
}  // namespace formivex
