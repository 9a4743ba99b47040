/*
 * Estimates how many combinations of slot counts have a sum in a given range, without enumerating
 * them. The grid starts with one combination at sum 0; each AddSlot call spreads the bins over
 * that slot's counts, and CountBetween then totals bins. Shifts are rounded to whole bins, so the
 * totals are approximate. Sums pushed off the grid are dropped and do not return when a later slot
 * would bring them back.
 */
#include "search/SumHistogram.h"

#include <algorithm>
#include <cmath>

namespace formivex {

SumHistogram::SumHistogram(double low, double high, int bins)
    : low_(low), bins_(static_cast<std::size_t>(std::max(bins, 1)), 0.0) {
  const double span = high - low;
  // An empty or non-finite span falls back to width 1, which keeps the divisions by width_
  // defined.
  width_ = span > 0.0 && std::isfinite(span) ? span / static_cast<double>(bins_.size()) : 1.0;
  const double at = std::floor((0.0 - low_) / width_);
  if (at >= 0.0 && at < static_cast<double>(bins_.size())) {
    bins_[static_cast<std::size_t>(at)] = 1.0;
  }
}

void SumHistogram::AddSlot(std::int64_t lo, std::int64_t hi, double mass) {
  if (hi < lo) {
    std::fill(bins_.begin(), bins_.end(), 0.0);
    return;
  }
  const auto n = static_cast<std::int64_t>(bins_.size());
  const double step = mass / width_;  // bins per count
  scratch_.assign(bins_.size(), 0.0);
  // Counts grouped by the whole number of bins they move a sum: n_d counts move it by d.
  auto addShift = [&](std::int64_t d, double times) {
    // times is 0 when no count rounds to d: with step 2.5 and d = 1, from is 1 and to is 0.
    if (times <= 0.0 || d >= n || d <= -n) return;
    for (std::int64_t b = std::max<std::int64_t>(0, -d); b < n && b + d < n; ++b) {
      scratch_[static_cast<std::size_t>(b + d)] += bins_[static_cast<std::size_t>(b)] * times;
    }
  };
  // Written as a negated comparison so that a NaN step also lands here and keeps only count 0.
  if (!(std::abs(step) * 0x1p-20 < 1.0) || step == 0.0) {
    // Weightless (or beyond the grid at one count): only count 0 stays, or every count alike.
    const double zeroIn = lo <= 0 && hi >= 0 ? 1.0 : 0.0;
    addShift(0, step == 0.0 ? static_cast<double>(hi - lo + 1) : zeroIn);
  } else {
    const double a = static_cast<double>(lo) * step;
    const double z = static_cast<double>(hi) * step;
    const auto first =
        static_cast<std::int64_t>(std::max(std::round(std::min(a, z)), -static_cast<double>(n)));
    const auto last =
        static_cast<std::int64_t>(std::min(std::round(std::max(a, z)), static_cast<double>(n)));
    // The limits at -n and n bound this loop by the grid size, however wide the count range is.
    for (std::int64_t d = first; d <= last; ++d) {
      // Counts c with round(c * step) == d: c in [(d - 0.5) / step, (d + 0.5) / step).
      double c1 = (static_cast<double>(d) - 0.5) / step;
      double c2 = (static_cast<double>(d) + 0.5) / step;
      if (c1 > c2) std::swap(c1, c2);
      // With step 0.4 and d = 1 the interval is [1.25, 3.75), so counts 2 and 3 apply. Its open
      // upper end keeps a count on a boundary from being used for two shifts.
      const double from = std::max(std::ceil(c1), static_cast<double>(lo));
      const double to = std::min(std::ceil(c2) - 1.0, static_cast<double>(hi));
      addShift(d, to - from + 1.0);
    }
  }
  bins_.swap(scratch_);
}

double SumHistogram::CountBetween(double from, double to) const {
  const auto n = static_cast<double>(bins_.size());
  // Bins touched at either end count whole: with low_ 0 and width_ 0.5, asking for 1.2 to 1.7
  // totals bins 2 and 3, which span 1.0 to 2.0.
  const double a = std::max(std::floor((from - low_) / width_), 0.0);
  const double z = std::min(std::floor((to - low_) / width_), n - 1.0);
  if (!(a <= z)) return 0.0;
  double total = 0.0;
  for (auto b = static_cast<std::size_t>(a); b <= static_cast<std::size_t>(z); ++b) {
    total += bins_[b];
  }
  return total;
}

}  // namespace formivex
