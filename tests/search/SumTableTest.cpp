// The sorted table of partial sums: every combination under the cap, in order, and lookups that
// agree with a plain search over the whole table, also after KeepLast.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "search/CountBox.h"
#include "search/SumTable.h"

namespace formivex {
namespace {

struct TableCase {
  const char* name;
  std::vector<std::array<double, 3>> slots;  // mass, lo, hi of the trailing slots
  double cap;
};

// Ties (whole masses), negative counts and masses, a lumpy spread (one heavy slot), a cap.
const std::vector<TableCase> kCases = {
    {"whole masses, many ties", {{1.0, 0, 40}, {2.0, 0, 30}, {3.0, -5, 10}}, SumTable::kNoCap},
    {"negative counts and masses", {{12.0, -3, 20}, {-7.3, 0, 9}, {1.0078, -2, 30}}, 150.0},
    {"one heavy slot", {{1.0078, 0, 60}, {15.9949, 0, 20}, {5000.123, 0, 3}}, SumTable::kNoCap},
    {"capped", {{12.0, 0, 60}, {1.0078, 0, 120}, {14.003, 0, 10}}, 300.0},
};

TEST(SumTable, HoldsEveryCombinationUnderTheCapInOrderAndLooksUpLikeAPlainSearch) {
  for (const TableCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::array<double, kSlotCount> masses{};
    CountBox box;
    const int first = kSlotCount - static_cast<int>(c.slots.size());
    for (std::size_t i = 0; i < c.slots.size(); ++i) {
      const auto k = static_cast<std::size_t>(first) + i;
      masses[k] = c.slots[i][0];
      box.lo[k] = static_cast<std::int64_t>(c.slots[i][1]);
      box.hi[k] = static_cast<std::int64_t>(c.slots[i][2]);
    }
    SumTable table(masses, box.lo, box.hi, first, c.cap);
    ASSERT_TRUE(table.complete());

    // The same sums, added in slot order from 0, for every combination under the cap.
    std::vector<double> expected;
    std::size_t innerCount = 0;  // combinations whose slot-13 count is neither end of its range
    for (std::int64_t a = box.lo[11]; a <= box.hi[11]; ++a) {
      for (std::int64_t b = box.lo[12]; b <= box.hi[12]; ++b) {
        for (std::int64_t d = box.lo[13]; d <= box.hi[13]; ++d) {
          double sum = 0.0;
          if (a != 0) sum += static_cast<double>(a) * masses[11];
          if (b != 0) sum += static_cast<double>(b) * masses[12];
          if (d != 0) sum += static_cast<double>(d) * masses[13];
          if (sum > c.cap) continue;
          expected.push_back(sum);
          if (d > box.lo[13] && d < box.hi[13]) ++innerCount;
        }
      }
    }
    std::sort(expected.begin(), expected.end());
    std::vector<double> sums;
    for (std::size_t i = 0; i < table.size(); ++i) sums.push_back(table.sum(i));
    ASSERT_EQ(sums, expected);

    auto checkLookups = [&table](const std::vector<double>& keys) {
      std::vector<double> all;
      for (std::size_t i = 0; i < table.size(); ++i) all.push_back(table.sum(i));
      for (double key : keys) {
        const auto lower = std::lower_bound(all.begin(), all.end(), key) - all.begin();
        const auto upper = std::upper_bound(all.begin(), all.end(), key) - all.begin();
        EXPECT_EQ(table.LowerBound(key), static_cast<std::size_t>(lower)) << key;
        EXPECT_EQ(table.UpperBound(key), static_cast<std::size_t>(upper)) << key;
      }
    };
    std::vector<double> keys = expected;
    for (double s : expected) {
      keys.push_back(s + 0.0004);
      keys.push_back(s - 0.0004);
    }
    keys.push_back(-1e9);
    keys.push_back(1e9);
    checkLookups(keys);

    // Only the slot-13 counts from lo+1 to hi-1 kept: still in order, lookups still right.
    table.KeepLast(box.lo[13] + 1, box.hi[13] - 1);
    ASSERT_EQ(table.size(), innerCount);
    for (std::size_t i = 0; i < table.size(); ++i) {
      std::array<std::int32_t, kSlotCount> counts{};
      table.Decode(table.code(i), counts);
      ASSERT_GT(counts[13], box.lo[13]);
      ASSERT_LT(counts[13], box.hi[13]);
      if (i > 0) {
        ASSERT_LE(table.sum(i - 1), table.sum(i));
      }
    }
    checkLookups(keys);
  }
}

}  // namespace
}  // namespace formivex
