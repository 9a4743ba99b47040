#include "finder/BoxSearch.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>

namespace formivex {
namespace {

// Slack for sums taken in another order than the box's: far beyond their rounding (a few units
// in 10⁻¹⁶ relative), far below any window. Formulas in the slack are decided by their exact mass.
double Slack(double a, double b) { return (std::abs(a) + std::abs(b) + 1.0) * 1e-10; }

}  // namespace

std::optional<BoxSearch> BoxSearch::Create(const ElementBox& box, double highestMass,
                                           std::size_t maxTableEntries) {
  if (box.elements.size() > kSlotCount || !std::isfinite(highestMass)) return std::nullopt;
  BoxSearch search;
  search.used_ = box.elements.size();
  for (std::size_t i = 0; i < search.used_; ++i) {
    const ElementRange& range = box.elements[i];
    const double mass = range.element.exactMass;
    if (!std::isfinite(mass) || !(mass > 0.0) || range.minCount < 0 ||
        range.maxCount < range.minCount) {
      return std::nullopt;
    }
    search.mass_[i] = mass;
    search.lo_[i] = range.minCount;
    search.hi_[i] = range.maxCount;
    // No formula above the highest mass is ever asked for.
    const double fit = std::floor(std::max(highestMass, 0.0) / mass) + 1.0;
    if (fit < static_cast<double>(search.hi_[i])) search.hi_[i] = static_cast<std::int32_t>(fit);
    search.hi_[i] = std::max(search.hi_[i], search.lo_[i]);
  }
  // Tabulate as many of the last elements as fit: the fewer walked, the less each window costs.
  const double cap = static_cast<double>(
      std::min<std::size_t>(maxTableEntries, std::numeric_limits<std::uint32_t>::max()));
  search.split_ = search.used_;
  double product = 1.0;
  unsigned bits = 0;
  while (search.split_ > 0) {
    const std::size_t i = search.split_ - 1;
    const auto span = static_cast<std::uint64_t>(search.hi_[i] - search.lo_[i]);
    const double size = static_cast<double>(span) + 1.0;
    const auto width = static_cast<unsigned>(std::bit_width(span));
    if (product * size > cap || bits + width > 64) break;
    product *= size;
    search.shift_[i] = bits;
    search.mask_[i] = (std::uint64_t{1} << width) - 1;  // width <= 17
    bits += width;
    search.split_ = i;
  }
  search.BuildTable(highestMass);
  return search;
}

double BoxSearch::walkedCombinations() const {
  double product = 1.0;
  for (std::size_t i = 0; i < split_; ++i) product *= static_cast<double>(hi_[i] - lo_[i]) + 1.0;
  return product;
}

void BoxSearch::BuildTable(double highestMass) {
  const double limit = highestMass + Slack(highestMass, 0.0);
  std::vector<std::pair<double, std::uint64_t>> entries;
  // Depth-first over the tabulated elements; sums rise with every count, so a sum over the
  // limit ends its loop.
  auto walk = [&](auto& self, std::size_t slot, double sum, std::uint64_t code) -> void {
    if (slot == used_) {
      entries.emplace_back(sum, code);
      return;
    }
    for (std::int32_t n = lo_[slot]; n <= hi_[slot]; ++n) {
      const double next = sum + static_cast<double>(n) * mass_[slot];
      if (next > limit) break;
      self(self, slot + 1, next, code | static_cast<std::uint64_t>(n - lo_[slot]) << shift_[slot]);
    }
  };
  walk(walk, split_, 0.0, 0);
  std::sort(entries.begin(), entries.end());
  table_.reserve(entries.size());
  for (const auto& [sum, code] : entries) table_.push_back({sum, code});
  // About one sum per bucket: a search is one index look-up and a short binary search.
  const std::size_t bucketCount = std::max<std::size_t>(1, table_.size());
  const double top = table_.empty() ? 1.0 : std::max(table_.back().sum, 1e-9);
  bucketScale_ = static_cast<double>(bucketCount) / top;
  buckets_.assign(bucketCount + 1, static_cast<std::uint32_t>(table_.size()));
  std::size_t b = 0;
  for (std::size_t i = 0; i < table_.size(); ++i) {
    const double scaled = table_[i].sum * bucketScale_;
    const std::size_t bucket =
        !(scaled > 0.0) ? 0
                        : std::min(bucketCount - 1, static_cast<std::size_t>(std::min(
                                                        scaled, static_cast<double>(bucketCount))));
    while (b <= bucket) buckets_[b++] = static_cast<std::uint32_t>(i);
  }
}

// First table entry whose sum is not below `sum`. The bucket of a value never falls as the value
// rises, so the answer lies within the bucket of `sum`.
std::size_t BoxSearch::BucketOf(double sum) const {
  const std::size_t bucketCount = buckets_.size() - 1;
  const double scaled = sum * bucketScale_;
  return !(scaled > 0.0)
             ? 0
             : std::min(bucketCount - 1, static_cast<std::size_t>(
                                             std::min(scaled, static_cast<double>(bucketCount))));
}

std::size_t BoxSearch::FirstNotBelow(double sum) const {
  const std::size_t bucket = BucketOf(sum);
  const auto begin = table_.begin() + buckets_[bucket];
  const auto end = table_.begin() + buckets_[bucket + 1];
  const auto first =
      std::lower_bound(begin, end, sum, [](const Entry& entry, double s) { return entry.sum < s; });
  return static_cast<std::size_t>(first - table_.begin());
}

void BoxSearch::ForEachInWindow(const Counts& lo, const Counts& hi, double lower, double upper,
                                const Visit& visit, const std::atomic<bool>* stop) const {
  if (!(lower <= upper) || table_.empty()) return;
  Counts low{}, high{};
  for (std::size_t i = 0; i < used_; ++i) {
    low[i] = std::max(lo[i], lo_[i]);
    high[i] = std::min(hi[i], hi_[i]);
    if (low[i] > high[i]) return;
  }
  // Least and greatest sums of the elements from d on.
  std::array<double, kSlotCount + 1> minRest{}, maxRest{};
  for (std::size_t d = used_; d-- > 0;) {
    minRest[d] = minRest[d + 1] + static_cast<double>(low[d]) * mass_[d];
    maxRest[d] = maxRest[d + 1] + static_cast<double>(high[d]) * mass_[d];
  }
  const double slack = Slack(lower, upper);
  const double reachLow = lower - slack;
  const double reachHigh = upper + slack;

  Counts counts{};
  std::vector<std::pair<std::uint64_t, double>> found;
  // The stop flag is looked at every few thousand steps; once seen set, every loop ends.
  std::uint32_t steps = 0;
  bool stopped = false;
  auto stopping = [&] {
    if (stop && (++steps & 0xFFFu) == 0 && stop->load(std::memory_order_relaxed)) stopped = true;
    return stopped;
  };
  // The walked elements' counts set, `prefix` their exact sum: the table entries that can put the
  // formula in the window, each decided by its mass summed in box order.
  auto meet = [&](double prefix) {
    const double highest = reachHigh - prefix;
    found.clear();
    for (std::size_t e = FirstNotBelow(reachLow - prefix);
         e < table_.size() && table_[e].sum < highest; ++e) {
      if (stopping()) return;
      const std::uint64_t code = table_[e].code;
      double mass = prefix;
      bool inside = true;
      for (std::size_t i = split_; i < used_; ++i) {
        const auto n = lo_[i] + static_cast<std::int32_t>((code >> shift_[i]) & mask_[i]);
        if (n < low[i] || n > high[i]) {
          inside = false;
          break;
        }
        counts[i] = n;
        if (n != 0) mass += static_cast<double>(n) * mass_[i];
      }
      if (inside && !(mass < lower) && !(mass > upper)) found.emplace_back(code, mass);
    }
    // Codes follow the enumeration order of the tabulated elements.
    if (found.size() > 1) std::sort(found.begin(), found.end());
    for (const auto& [code, mass] : found) {
      for (std::size_t i = split_; i < used_; ++i) {
        counts[i] = lo_[i] + static_cast<std::int32_t>((code >> shift_[i]) & mask_[i]);
      }
      visit(counts, mass);
    }
  };
  auto walk = [&](auto& self, std::size_t slot, double prefix) -> void {
    if (slot == split_) {
      meet(prefix);
      return;
    }
    const bool last = slot + 1 == split_;
    for (std::int32_t n = low[slot]; n <= high[slot]; ++n) {
      if (stopping()) return;
      const double sum = n != 0 ? prefix + static_cast<double>(n) * mass_[slot] : prefix;
      if (sum + minRest[slot + 1] > reachHigh) break;
      if (sum + maxRest[slot + 1] < reachLow) continue;
      counts[slot] = n;
#if defined(__GNUC__)
      // The next counts look up other places of the table: ask for their bucket two ahead and
      // their entries one ahead.
      if (last) {
        __builtin_prefetch(&buckets_[BucketOf(reachLow - (sum + 2 * mass_[slot]))]);
        __builtin_prefetch(&table_[buckets_[BucketOf(reachLow - (sum + mass_[slot]))]]);
      }
#endif
      self(self, slot + 1, sum);
    }
  };
  walk(walk, 0, 0.0);
}

}  // namespace formivex
