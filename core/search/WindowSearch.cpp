#include "search/WindowSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "search/SumHistogram.h"

// How the search works.
//
// Slots 0..split_-1 are walked in enumeration order, pruned by the least and greatest sums the
// remaining slots can add; slots split_..13 are tabulated once: every combination's sum that can
// still reach the window, sorted. Each leaf of the walk is matched against the table as it comes,
// searching from the previous leaf's place, and each candidate near or inside the window gets its
// exact mass: the same additions in the same order as FormulaMass, continued from the leaf's
// exact running sum. Only masses within `margin` (far beyond any rounding error) of a bound are
// ever in doubt, and those are always decided exactly, so a mass equal to a bound behaves as in
// the literal enumeration.
//
// Searched is counted, not enumerated. With X* = (P*, k*) the last combination inside the window
// (P* the counts of slots 0..12), the literal loops compute every prefix P < P* once, plus one
// more slot-13 count for each earlier count that was not over the window (the innermost loop
// stops at the first count over it; with a positive slot-13 mass the masses rise with the count,
// so the stop never skips a combination inside the window), plus k* - min + 1. The prefixes
// P < P* form one box per slot j (slots before j as in P*, slot j below P*_j, the rest free);
// each box is counted with the same walk and table, whole subtrees at once where they are surely
// on one side of the bound.

namespace formivex {
namespace {

using Wide = SearchCount::Value;

// Counts beyond this are far outside every slot's range (32-bit counts).
constexpr double kFar = 0x1p62;
constexpr std::int64_t kFarCount = std::int64_t{1} << 62;

SearchCount Of(std::int64_t n) { return SearchCount(static_cast<Wide>(n)); }

SearchCount Times(const SearchCount& a, const SearchCount& b) {
  if ((a.value() == 0 && !a.overflowed()) || (b.value() == 0 && !b.overflowed())) return {};
  if (a.overflowed() || b.overflowed()) return SearchCount::Overflowed();
  if (a.value() > ~Wide{0} / b.value()) return SearchCount::Overflowed();
  return SearchCount(a.value() * b.value());
}

// floor/ceil of q as a count, saturated far outside the 32-bit range; `ifNan` when q is NaN.
std::int64_t FloorCount(double q, std::int64_t ifNan) {
  if (std::isnan(q)) return ifNan;
  if (q >= kFar) return kFarCount;
  if (q <= -kFar) return -kFarCount;
  return static_cast<std::int64_t>(std::floor(q));
}

std::int64_t CeilCount(double q, std::int64_t ifNan) {
  if (std::isnan(q)) return ifNan;
  if (q >= kFar) return kFarCount;
  if (q <= -kFar) return -kFarCount;
  return static_cast<std::int64_t>(std::ceil(q));
}

// Smallest k in [lo, hi] for which the monotone predicate (false ... false true ... true)
// holds, or hi + 1.
template <typename Predicate>
std::int64_t FirstTrue(std::int64_t lo, std::int64_t hi, Predicate holds) {
  std::int64_t end = hi + 1;
  while (lo < end) {
    const std::int64_t mid = lo + (end - lo) / 2;
    if (holds(mid)) {
      end = mid;
    } else {
      lo = mid + 1;
    }
  }
  return end;
}

}  // namespace

std::optional<WindowSearch> WindowSearch::Create(const SlotTable& slots,
                                                 const SearchParameters& parameters,
                                                 const MassWindow& window,
                                                 const SearchTuning& tuning) {
  WindowSearch s;
  const int slotCount = std::clamp(parameters.slotCount, 0, kSlotCount);
  double extent = 0.0;
  for (int i = 0; i < kSlotCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // Slots beyond slotCount are enumerated but never enter the mass.
    s.mass_[k] = i < slotCount ? slots[k].exactMass : 0.0;
    if (!std::isfinite(s.mass_[k])) return std::nullopt;
    s.box_.lo[k] = slots[k].minCount;
    s.box_.hi[k] = slots[k].maxCount;
    const double farthest =
        static_cast<double>(std::max(std::abs(s.box_.lo[k]), std::abs(s.box_.hi[k])));
    extent += farthest * std::abs(s.mass_[k]);
  }
  s.electron_ = parameters.electronMass * parameters.charge;
  // Every mass the enumeration computes lies within `reach` of 0. A bound beyond it is moved to
  // just beyond it: no comparison with a mass changes, and absurd bounds (1e308) cost nothing.
  const double reach = (extent + std::abs(s.electron_)) * (1.0 + 0x1p-40) + 1.0;
  s.lower_ = std::clamp(window.lower, -2.0 * reach, 2.0 * reach);
  s.upper_ = std::clamp(window.upper, -2.0 * reach, 2.0 * reach);
  if (std::isnan(window.lower) || std::isnan(window.upper)) return std::nullopt;
  const double scale = extent + std::abs(s.electron_) + std::abs(s.lower_) + std::abs(s.upper_);
  // NaN or sums that could approach overflow: only the literal order of work is exact.
  if (!(scale < 0x1p1000)) return std::nullopt;

  // Every rounding error of a sum of at most 14 products, of the tables' sums and of the bound
  // arithmetic stays far below 2^-44 of `scale`: combinations whose sums lie within the margin
  // of a bound are decided by their exact masses, all others by their sums.
  const double margin = scale * 0x1p-44 + 0x1p-1000;
  const double targetLow = s.lower_ + s.electron_;
  const double targetHigh = s.upper_ + s.electron_;
  s.reachLow_ = targetLow - margin;
  s.reachHigh_ = targetHigh + margin;
  s.sureHigh_ = targetHigh - margin;

  s.margin_ = margin;

  // Choose the tabulated group slots split..13: balance the walk over the leading slots
  // against building the table, within the memory bound. A table's codes hold fewer than 2^32
  // combinations.
  const auto maxTable = static_cast<double>(
      std::min<std::size_t>(tuning.maxTableEntries, std::numeric_limits<std::uint32_t>::max()));
  s.maxTable_ = static_cast<std::size_t>(maxTable);
  s.fallbackSplit_ = s.SplitByLengths(maxTable);
  s.split_ = s.fallbackSplit_;
  double boxSize = 1.0;
  for (int i = 0; i < kSlotCount; ++i) boxSize *= static_cast<double>(s.box_.length(i));
  // Small boxes: the lengths decide at once. Others: by the estimated sizes the bounds leave.
  if (boxSize > 0x1p17) s.split_ = s.SplitBySums(maxTable);
  if (tuning.split >= 0 && tuning.split <= kSlotCount) {
    s.split_ = tuning.split;
    if (s.split_ < kSlotCount && s.TableProduct(s.split_) > maxTable) s.split_ = s.fallbackSplit_;
  }
  return s;
}

// Table sums above this are over the window for every leaf: the window's upper bound less the
// least sum of the slots before `split`, with room for rounding.
double WindowSearch::TableCap(int split) const {
  double least = 0.0;
  for (int i = 0; i < split; ++i) {
    const auto k = static_cast<std::size_t>(i);
    least += std::min(static_cast<double>(box_.lo[k]) * mass_[k],
                      static_cast<double>(box_.hi[k]) * mass_[k]);
  }
  return reachHigh_ - least + margin_;
}

// Counts of `slot` whose subtree can reach the widened window (a few more at the ends).
std::pair<std::int64_t, std::int64_t> WindowSearch::ReachRange(const Bounds& b, int slot,
                                                               double prefix) const {
  const auto k = static_cast<std::size_t>(slot);
  const double m = mass_[k];
  std::int64_t from = b.box.lo[k];
  std::int64_t to = b.box.hi[k];
  if (m != 0.0) {
    const double x1 = reachLow_ - prefix - b.maxRest[k + 1];
    const double x2 = reachHigh_ - prefix - b.minRest[k + 1];
    from = std::max(from, CeilCount((m > 0 ? x1 : x2) / m, from) - 2);
    to = std::min(to, FloorCount((m > 0 ? x2 : x1) / m, to) + 2);
  }
  return {from, to};
}

// Combinations of slots split..13 of the box, not pruned.
double WindowSearch::TableProduct(int split) const {
  double p = 1.0;
  for (int i = split; i < kSlotCount; ++i) p *= static_cast<double>(box_.length(i));
  return p;
}

// The split by the box's lengths alone; its whole table fits within `maxTable` entries.
int WindowSearch::SplitByLengths(double maxTable) const {
  double bestCost = std::numeric_limits<double>::infinity();
  int best = kSlotCount;
  for (int split = 0; split <= kSlotCount; ++split) {
    double cost;
    double walk = 1.0;
    for (int i = 0; i < std::min(split, kSlotCount - 1); ++i) {
      walk *= static_cast<double>(box_.length(i));
    }
    if (split < kSlotCount) {
      const double table = TableProduct(split);
      if (table > maxTable) continue;
      cost = walk * (2.0 * std::log2(table + 1.0) + 2.0) + table * (std::log2(table + 1.0) + 8.0);
    } else {
      const double last = static_cast<double>(box_.length(kSlotCount - 1));
      cost = walk * (4.0 * std::log2(last + 1.0) + 4.0);
    }
    if (cost < bestCost) {
      bestCost = cost;
      best = split;
    }
  }
  return best;
}

// The split by the sizes the window's bounds leave, estimated from histograms of partial sums:
// the nodes and leaves of the walk over the leading slots, the entries of the table under its
// cap. Tables estimated beyond half the memory bound are not chosen.
int WindowSearch::SplitBySums(double maxTable) const {
  // Per-node, per-leaf and per-entry costs in ns (measured on this code, rounded).
  constexpr double kNodeCost = 5.0;
  constexpr double kLeafCost = 60.0;
  constexpr double kEntryCost = 35.0;
  constexpr int kBins = 256;
  const Bounds whole = MakeBounds(box_, false);
  double least = 0.0;  // no partial sum is below this
  for (int i = 0; i < kSlotCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    least += std::min({0.0, static_cast<double>(box_.lo[k]) * mass_[k],
                       static_cast<double>(box_.hi[k]) * mass_[k]});
  }
  const double high = reachHigh_ - least + margin_;

  // Table entries under the cap, for every split.
  std::array<double, kSlotCount> entries{};
  SumHistogram suffix(least, high, kBins);
  for (int split = kSlotCount - 1; split >= 0; --split) {
    const auto k = static_cast<std::size_t>(split);
    suffix.AddSlot(box_.lo[k], box_.hi[k], mass_[k]);
    entries[k] = suffix.CountBetween(least, TableCap(split));
  }
  // Nodes the walk keeps at each depth, and the cost of each choice.
  SumHistogram prefix(least, high, kBins);
  double nodes = 0.0;
  double bestCost = std::numeric_limits<double>::infinity();
  int best = fallbackSplit_;
  const double perPrefix =
      8.0 * std::log2(static_cast<double>(box_.length(kSlotCount - 1)) + 1.0) + 16.0;
  for (int split = 0; split < kSlotCount; ++split) {
    const auto k = static_cast<std::size_t>(split);
    if (split > 0) {
      prefix.AddSlot(box_.lo[k - 1], box_.hi[k - 1], mass_[k - 1]);
    }
    const double kept =
        prefix.CountBetween(reachLow_ - whole.maxRest[k], reachHigh_ - whole.minRest[k]);
    if (entries[k] * 2.0 <= maxTable && TableProduct(split) <= 0x1p32 - 1.0) {
      const double cost = nodes * kNodeCost + kept * kLeafCost + entries[k] * kEntryCost;
      if (cost < bestCost) {
        bestCost = cost;
        best = split;
      }
    }
    if (split == kSlotCount - 1 && nodes * kNodeCost + kept * perPrefix < bestCost) {
      best = kSlotCount;
    }
    nodes += kept;
  }
  return best;
}

WindowSearch::Bounds WindowSearch::MakeBounds(const CountBox& box, bool useTable) const {
  Bounds b;
  b.box = box;
  b.useTable = useTable;
  b.combinations[kSlotCount] = SearchCount(1);
  for (int i = kSlotCount - 1; i >= 0; --i) {
    const auto k = static_cast<std::size_t>(i);
    const double a = static_cast<double>(box.lo[k]) * mass_[k];
    const double z = static_cast<double>(box.hi[k]) * mass_[k];
    b.minRest[k] = b.minRest[k + 1] + std::min(a, z);
    b.maxRest[k] = b.maxRest[k + 1] + std::max(a, z);
    b.combinations[k] = Times(b.combinations[k + 1], Of(box.length(i)));
  }
  return b;
}

// FormulaMass's arithmetic: `prefix` is the sum over slots before `from`.
double WindowSearch::MassFrom(double prefix, int from) const {
  for (int i = from; i < kSlotCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (counts_[k] != 0) prefix += static_cast<double>(counts_[k]) * mass_[k];
  }
  return prefix - electron_;
}

// The mass with `prefix` the sum over slots 0..12 and `last` as slot 13's count.
double WindowSearch::MassWithLast(double prefix, std::int64_t last) const {
  if (last != 0) prefix += static_cast<double>(last) * mass_[kSlotCount - 1];
  return prefix - electron_;
}

bool WindowSearch::Stopping() {
  if (stop_ && (++steps_ & 0xFFFu) == 0 && stop_->load(std::memory_order_relaxed)) stopped_ = true;
  return stopped_;
}

void WindowSearch::ForEachInWindow(const Visit& visit, const std::atomic<bool>* stop) {
  table_.reset();
  if (box_.empty() || lower_ > upper_) return;
  visit_ = &visit;
  stop_ = stop;
  steps_ = 0;
  stopped_ = false;
  if (split_ < kSlotCount) {
    table_.emplace(mass_, box_.lo, box_.hi, split_, TableCap(split_), maxTable_);
    if (!table_->complete()) {
      // Beyond the estimate: the split by lengths, whose whole table fits.
      split_ = fallbackSplit_;
      table_.reset();
      if (split_ < kSlotCount) {
        table_.emplace(mass_, box_.lo, box_.hi, split_, TableCap(split_), maxTable_);
      }
      if (table_ && !table_->complete()) {
        split_ = kSlotCount;
        table_.reset();
      }
    }
  }
  const Bounds bounds = MakeBounds(box_, split_ < kSlotCount);
  bounds_ = &bounds;
  Enumerate(0, 0.0);
  // The table stays for SearchedAt.
  bounds_ = nullptr;
  visit_ = nullptr;
  stop_ = nullptr;
}

void WindowSearch::Enumerate(int slot, double prefix) {
  const Bounds& b = *bounds_;
  const auto k = static_cast<std::size_t>(slot);
  if (prefix + b.maxRest[k] < reachLow_ || prefix + b.minRest[k] > reachHigh_) return;
  if (b.useTable && slot == split_) return MatchLeaf(prefix);
  if (slot == kSlotCount - 1) return EnumerateLast(prefix);
  const double m = mass_[k];
  // Only counts whose subtree can reach the widened window; the child checks again.
  const auto [from, to] = ReachRange(b, slot, prefix);
  for (std::int64_t c = from; c <= to; ++c) {
    if (Stopping()) return;
    counts_[k] = static_cast<std::int32_t>(c);
    Enumerate(slot + 1, c != 0 ? prefix + static_cast<double>(c) * m : prefix);
  }
}

// The table entries that may put the leaf with sum `prefix` (slots before split_) inside the
// window, each decided by its exact mass and visited in enumeration order.
void WindowSearch::MatchLeaf(double prefix) {
  const SumTable& table = *table_;
  const double low = reachLow_ - prefix;
  const double high = reachHigh_ - prefix;
  const std::size_t from = table.LowerBound(low);
  std::size_t to = from;
  while (to < table.size() && !(table.sum(to) > high)) ++to;
  if (to == from) return;
  const bool lastBreaks = mass_[kSlotCount - 1] < 0.0;
  found_.clear();
  for (std::size_t i = from; i < to; ++i) {
    if (Stopping()) return;
    table.Decode(table.code(i), counts_);
    const double m = MassFrom(prefix, split_);
    if (m > upper_ || m < lower_) continue;
    if (lastBreaks) {
      // Slot 13's loop ends at once when its first count is over the window.
      const std::int32_t last = counts_[kSlotCount - 1];
      counts_[kSlotCount - 1] = static_cast<std::int32_t>(box_.lo[kSlotCount - 1]);
      const bool broken = MassFrom(prefix, split_) > upper_;
      counts_[kSlotCount - 1] = last;
      if (broken) continue;
    }
    found_.emplace_back(table.code(i), m);
  }
  std::sort(found_.begin(), found_.end());
  for (const auto& [code, m] : found_) {
    table.Decode(code, counts_);
    (*visit_)(counts_, m);
  }
}

void WindowSearch::EnumerateLast(double prefix) {
  const std::int64_t lo = bounds_->box.lo[kSlotCount - 1];
  const std::int64_t hi = bounds_->box.hi[kSlotCount - 1];
  const double m13 = mass_[kSlotCount - 1];
  auto massAt = [this, prefix](std::int64_t k) { return MassWithLast(prefix, k); };
  std::int64_t from = lo;
  std::int64_t end = lo;
  if (m13 == 0.0) {
    const double m = massAt(lo);
    if (!(m > upper_) && !(m < lower_)) end = hi + 1;
  } else if (m13 > 0.0) {
    // Masses rise with the count: the window is one run of counts.
    from = FirstTrue(lo, hi, [&](std::int64_t k) { return !(massAt(k) < lower_); });
    end = FirstTrue(from, hi, [&](std::int64_t k) { return massAt(k) > upper_; });
  } else {
    // Masses fall with the count; the literal loop ends at once when the first is over.
    if (massAt(lo) > upper_) return;
    end = FirstTrue(lo, hi, [&](std::int64_t k) { return massAt(k) < lower_; });
  }
  for (std::int64_t k = from; k < end; ++k) {
    if (Stopping()) return;
    counts_[kSlotCount - 1] = static_cast<std::int32_t>(k);
    (*visit_)(counts_, massAt(k));
  }
}

SearchCount WindowSearch::SearchedAt(const Counts& last) {
  constexpr int kLast = kSlotCount - 1;
  // Every prefix (slots 0..12) before last's computes at least its first slot-13 count.
  SearchCount searched;
  SearchCount weight(1);
  for (int j = kLast - 1; j >= 0; --j) {
    const auto k = static_cast<std::size_t>(j);
    searched += Times(Of(last[k] - box_.lo[k]), weight);
    weight = Times(weight, Of(box_.length(j)));
  }

  // Each further count of slot 13 that such a prefix computes follows a count that was not
  // over the window. Rising (or flat) slot-13 masses: count, over counts lo..hi-1, the
  // combinations not over the window. Falling: the loop runs in full exactly when its first
  // count is not over the window.
  CountBox rest = box_;
  SearchCount multiplier(1);
  if (mass_[kLast] >= 0.0) {
    rest.hi[kLast] = box_.hi[kLast] - 1;
  } else {
    rest.hi[kLast] = box_.lo[kLast];
    multiplier = Of(box_.length(kLast) - 1);
  }
  if (rest.length(kLast) > 0 && multiplier.value() > 0) {
    const bool tabulated = split_ < kSlotCount;
    bool tableUsed = false;
    for (int j = 0; tabulated && j < std::min(split_, kLast); ++j) {
      tableUsed =
          tableUsed || last[static_cast<std::size_t>(j)] > box_.lo[static_cast<std::size_t>(j)];
    }
    if (tableUsed) {
      if (!table_) {
        table_.emplace(mass_, box_.lo, box_.hi, split_, TableCap(split_), maxTable_);
      }
      table_->KeepLast(rest.lo[kLast], rest.hi[kLast]);
    }
    SearchCount notOver;
    // The prefixes before last's, as boxes split by the first slot where they fall below.
    for (int j = 0; j < kLast; ++j) {
      const auto k = static_cast<std::size_t>(j);
      if (last[k] == box_.lo[k]) continue;
      CountBox part = rest;
      for (std::size_t i = 0; i < k; ++i) part.lo[i] = part.hi[i] = last[i];
      part.hi[k] = last[k] - 1;
      const Bounds bounds = MakeBounds(part, tabulated && j < split_);
      bounds_ = &bounds;
      notOver += Count(0, 0.0);
      bounds_ = nullptr;
    }
    searched += Times(notOver, multiplier);
  }
  table_.reset();
  searched += Of(last[kLast] - box_.lo[kLast] + 1);
  return searched;
}

// Combinations of the current box, with the given sum over slots before `slot`, whose mass is
// not over the window.
SearchCount WindowSearch::Count(int slot, double prefix) {
  const Bounds& b = *bounds_;
  const auto k = static_cast<std::size_t>(slot);
  if (prefix + b.minRest[k] > reachHigh_) return {};
  if (prefix + b.maxRest[k] <= sureHigh_) return b.combinations[k];
  if (b.useTable && slot == split_) return CountLeaf(prefix);
  if (slot == kSlotCount - 1) return CountLast(prefix);
  const double m = mass_[k];
  const std::int64_t lo = b.box.lo[k];
  const std::int64_t hi = b.box.hi[k];
  if (m == 0.0) {
    // Every count gives the same sums.
    counts_[k] = static_cast<std::int32_t>(lo);
    return Times(Count(slot + 1, prefix), Of(b.box.length(slot)));
  }
  // Counts whose whole subtree is surely not over the window are counted at once; counts whose
  // subtree is surely over it are skipped; the rest are walked.
  const double y = sureHigh_ - prefix - b.maxRest[k + 1];
  const double z = reachHigh_ - prefix - b.minRest[k + 1];
  SearchCount total;
  std::int64_t scanFrom;
  std::int64_t scanTo;
  if (m > 0.0) {
    const std::int64_t allTo = std::min(hi, FloorCount(y / m, lo - 1) - 2);
    if (allTo >= lo) total = Times(Of(allTo - lo + 1), b.combinations[k + 1]);
    scanFrom = std::max(lo, allTo + 1);
    scanTo = std::min(hi, FloorCount(z / m, hi) + 2);
  } else {
    const std::int64_t allFrom = std::max(lo, CeilCount(y / m, hi + 1) + 2);
    if (allFrom <= hi) total = Times(Of(hi - allFrom + 1), b.combinations[k + 1]);
    scanFrom = std::max(lo, CeilCount(z / m, lo) - 2);
    scanTo = std::min(hi, allFrom - 1);
  }
  for (std::int64_t c = scanFrom; c <= scanTo; ++c) {
    counts_[k] = static_cast<std::int32_t>(c);
    total += Count(slot + 1, c != 0 ? prefix + static_cast<double>(c) * m : prefix);
  }
  return total;
}

// Table entries not over the window for the count leaf with sum `prefix`: those surely not over
// it at once, those near its bound by their exact masses.
SearchCount WindowSearch::CountLeaf(double prefix) {
  const SumTable& table = *table_;
  const std::size_t sure = table.UpperBound(sureHigh_ - prefix);
  const double reachKey = reachHigh_ - prefix;
  std::size_t reach = sure;
  while (reach < table.size() && !(table.sum(reach) > reachKey)) ++reach;
  Wide n = sure;
  for (std::size_t i = sure; i < reach; ++i) {
    table.Decode(table.code(i), counts_);
    if (!(MassFrom(prefix, split_) > upper_)) ++n;
  }
  return SearchCount(n);
}

SearchCount WindowSearch::CountLast(double prefix) {
  const std::int64_t lo = bounds_->box.lo[kSlotCount - 1];
  const std::int64_t hi = bounds_->box.hi[kSlotCount - 1];
  const double m13 = mass_[kSlotCount - 1];
  auto over = [this, prefix](std::int64_t k) { return MassWithLast(prefix, k) > upper_; };
  if (m13 == 0.0) return over(lo) ? SearchCount() : Of(hi - lo + 1);
  if (m13 > 0.0) return Of(FirstTrue(lo, hi, over) - lo);
  return Of(hi + 1 - FirstTrue(lo, hi, [&](std::int64_t k) { return !over(k); }));
}

}  // namespace formivex
