#include "search/ManyWindowSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace formivex {
namespace {

// Slack for sums taken in another order than the box's: far beyond their rounding (a few units
// in 10⁻¹⁶ relative), far below any window. Formulas in the slack are decided by their exact mass.
double Slack(double a, double b) { return (std::abs(a) + std::abs(b) + 1.0) * 1e-10; }

}  // namespace

std::optional<ManyWindowSearch> ManyWindowSearch::Create(std::span<const double> masses,
                                                         std::span<const std::int32_t> lo,
                                                         std::span<const std::int32_t> hi,
                                                         double highestMass,
                                                         std::size_t maxTableEntries) {
  const std::size_t used = masses.size();
  if (used > static_cast<std::size_t>(SumTable::kMostElements) || lo.size() != used ||
      hi.size() != used || !std::isfinite(highestMass)) {
    return std::nullopt;
  }
  ManyWindowSearch search;
  search.used_ = used;
  std::array<std::int64_t, SumTable::kMostElements> tableLo{}, tableHi{};
  for (std::size_t i = 0; i < used; ++i) {
    const double mass = masses[i];
    if (!std::isfinite(mass) || !(mass > 0.0) || lo[i] < 0 || hi[i] < lo[i]) return std::nullopt;
    search.mass_[i] = mass;
    search.lo_[i] = lo[i];
    search.hi_[i] = hi[i];
    // No formula above the highest mass is ever asked for.
    const double fit = std::floor(std::max(highestMass, 0.0) / mass) + 1.0;
    if (fit < static_cast<double>(search.hi_[i])) search.hi_[i] = static_cast<std::int32_t>(fit);
    search.hi_[i] = std::max(search.hi_[i], search.lo_[i]);
    tableLo[i] = search.lo_[i];
    tableHi[i] = search.hi_[i];
  }
  // Tabulate as many of the last elements as fit: the fewer walked, the less each window costs.
  const double cap = static_cast<double>(
      std::min<std::size_t>(maxTableEntries, std::numeric_limits<std::uint32_t>::max()));
  search.split_ = used;
  double product = 1.0;
  while (search.split_ > 0) {
    const std::size_t i = search.split_ - 1;
    const double size = static_cast<double>(search.hi_[i] - search.lo_[i]) + 1.0;
    if (product * size > cap) break;
    product *= size;
    search.split_ = i;
  }
  search.table_.emplace(std::span(search.mass_.data(), used), std::span(tableLo.data(), used),
                        std::span(tableHi.data(), used), static_cast<int>(search.split_),
                        highestMass + Slack(highestMass, 0.0));
  return search;
}

double ManyWindowSearch::walkedCombinations() const {
  double product = 1.0;
  for (std::size_t i = 0; i < split_; ++i) product *= static_cast<double>(hi_[i] - lo_[i]) + 1.0;
  return product;
}

void ManyWindowSearch::ForEachInWindow(const Counts& lo, const Counts& hi, double lower,
                                       double upper, const Visit& visit,
                                       const std::atomic<bool>* stop) const {
  const SumTable& table = *table_;
  if (!(lower <= upper) || table.size() == 0) return;
  Counts low{}, high{};
  for (std::size_t i = 0; i < used_; ++i) {
    low[i] = std::max(lo[i], lo_[i]);
    high[i] = std::min(hi[i], hi_[i]);
    if (low[i] > high[i]) return;
  }
  // Least and greatest sums of the elements from d on.
  std::array<double, SumTable::kMostElements + 1> minRest{}, maxRest{};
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
  // formula in the window, each decided by its mass summed in element order.
  auto meet = [&](double prefix) {
    const double highest = reachHigh - prefix;
    found.clear();
    for (std::size_t e = table.LowerBound(reachLow - prefix);
         e < table.size() && table.sum(e) < highest; ++e) {
      if (stopping()) return;
      const std::uint64_t code = table.code(e);
      double mass = prefix;
      bool inside = true;
      for (std::size_t i = split_; i < used_; ++i) {
        const std::int32_t n = table.CountOf(code, static_cast<int>(i));
        if (n < low[i] || n > high[i]) {
          inside = false;
          break;
        }
        if (n != 0) mass += static_cast<double>(n) * mass_[i];
      }
      if (inside && !(mass < lower) && !(mass > upper)) found.emplace_back(code, mass);
    }
    // Codes follow the enumeration order of the tabulated elements.
    if (found.size() > 1) std::sort(found.begin(), found.end());
    for (const auto& [code, mass] : found) {
      table.Decode(code, counts);
      visit(counts, mass);
    }
  };
  auto walk = [&](auto& self, std::size_t element, double prefix) -> void {
    if (element == split_) {
      meet(prefix);
      return;
    }
    const bool last = element + 1 == split_;
    const double m = mass_[element];
    for (std::int32_t n = low[element]; n <= high[element]; ++n) {
      if (stopping()) return;
      const double sum = n != 0 ? prefix + static_cast<double>(n) * m : prefix;
      if (sum + minRest[element + 1] > reachHigh) break;
      if (sum + maxRest[element + 1] < reachLow) continue;
      counts[element] = n;
      // The next counts look up other places of the table: ask for their bucket two ahead and
      // their entries one ahead.
      if (last) {
        table.PrefetchBucket(reachLow - (sum + 2 * m));
        table.PrefetchEntries(reachLow - (sum + m));
      }
      self(self, element + 1, sum);
    }
  };
  walk(walk, 0, 0.0);
}

}  // namespace formivex
