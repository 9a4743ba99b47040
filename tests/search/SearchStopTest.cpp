// Formula texts with negative counts, and a search that its list stops midway.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/CollectedResults.h"
#include "search/CompositionSearch.h"
#include "search/SlotTable.h"

namespace formivex {
namespace {

TEST(FormatFormula, NegativeCountsFollowTheirSymbolWithTheirSign) {
  struct Case {
    std::vector<int> counts;  // slots 0.. (C, [13]C, H, D, N, [15]N, O)
    const char* text;
  };
  const Case cases[] = {
      {{7, 0, 8, 0, 1, 0, 2}, "C7H8NO2"},  // unchanged: positive counts only
      {{1, 0, 1, 0, 0, 0, 0}, "CH"},
      {{0, 0, 0, 0, 0, 0, 0}, ""},
      {{-1, 0, 0, 0, 1, 0, 1}, "C-1NO"},
      {{2, 0, -12, 0, 0, 0, -1}, "C2H-12O-1"},
      {{-2147483647 - 1, 0, 0, 0, 0, 0, 0}, "C-2147483648"},
  };
  for (const Case& c : cases) {
    const SlotTable slots = BuiltInSlotTable();
    SlotCounts counts{};
    for (std::size_t i = 0; i < c.counts.size(); ++i) counts[i] = c.counts[i];
    std::string text = "x";
    FormatFormula(slots, counts, text);
    EXPECT_EQ(text, std::string("x") + c.text);
  }
}

// A list that asks to stop once it holds `limit` rows.
class StoppingList : public CollectedResults {
 public:
  explicit StoppingList(std::size_t limit) : limit_(limit) {}
  bool stopRequested() const override { return rows.size() >= limit_; }
  std::size_t limit_;
};

// The literal enumeration's searched value at each hit, to compare the stopped counters with.
void SearchedAtHits(const SlotTable& slots, SlotCounts& counts, int slot, const SearchParameters& p,
                    const MassWindow& w, SearchCount& computed, std::vector<SearchCount>& atHit) {
  const ElementSlot& s = slots[static_cast<std::size_t>(slot)];
  for (long long c = s.minCount; c <= s.maxCount; ++c) {
    counts[static_cast<std::size_t>(slot)] = static_cast<int>(c);
    if (slot < kSlotCount - 1) {
      SearchedAtHits(slots, counts, slot + 1, p, w, computed, atHit);
      continue;
    }
    computed += 1;
    const double m = FormulaMass(slots, counts, p.charge, p.electronMass);
    if (m > w.upper) break;
    if (m < w.lower) continue;
    if (FormulaRdb(slots, counts) >= -0.5f) atHit.push_back(computed);
  }
}

TEST(SearchStop, RowsSoFarStayAndTheCountersStandAtTheLastRow) {
  const SearchParameters parameters{.measuredMass = 138.0552, .toleranceMmu = 10};
  SlotTable full = BuiltInSlotTable();
  CollectedResults all;
  RunSearch(full, parameters, all, all);
  ASSERT_EQ(all.rows.size(), 7u);
  std::vector<SearchCount> atHit;
  SearchCount computed;
  SlotCounts counts{};
  SearchedAtHits(full, counts, 0, parameters, ComputeWindow(138.0552, 10), computed, atHit);
  ASSERT_EQ(atHit.size(), 7u);

  for (std::size_t limit : {1u, 3u, 6u}) {
    SlotTable slots = BuiltInSlotTable();
    StoppingList list(limit);
    const SearchCount hits = RunSearch(slots, parameters, list, list);
    EXPECT_EQ(hits.text(), std::to_string(limit));
    EXPECT_EQ(list.hits.text(), std::to_string(limit));
    EXPECT_EQ(list.searched.text(), atHit[limit - 1].text()) << limit;
    EXPECT_EQ(list.rows,
              std::vector<CollectedResults::Row>(all.rows.begin(), all.rows.begin() + limit));
  }
}

TEST(SearchStop, TheLiteralWalkStopsToo) {
  // A slot mass near the double range keeps the search on its literal walk.
  SlotTable slots = BuiltInSlotTable();
  for (ElementSlot& s : slots) s.maxCount = 0;
  slots[0].exactMass = 1e308;
  slots[0].minCount = slots[0].maxCount = 1;
  slots[2].maxCount = 3;
  const SearchParameters parameters{.measuredMass = 1e308, .toleranceMmu = 1000};
  SlotTable copy = slots;
  CollectedResults all;
  RunSearch(copy, parameters, all, all);
  ASSERT_EQ(all.rows.size(), 4u);
  StoppingList list(2);
  RunSearch(slots, parameters, list, list);
  EXPECT_EQ(list.rows, std::vector<CollectedResults::Row>(all.rows.begin(), all.rows.begin() + 2));
  EXPECT_EQ(list.hits.text(), "2");
  EXPECT_EQ(list.searched.text(), "2");
}

}  // namespace
}  // namespace formivex
