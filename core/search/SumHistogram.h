#pragma once

#include <cstdint>
#include <vector>

namespace formivex {

/// About how many combinations of some slots' counts have their mass sum in each of a few
/// hundred equal bins between two bounds: a cheap estimate of the sizes of tables and walks
/// before they are built. Sums above the upper bound are dropped; each added slot may move a
/// sum by half a bin. Never used to decide which combination is in a window.
class SumHistogram {
 public:
  /// The histogram of the empty combination (sum 0) over [low, high]; `bins` at least 1.
  SumHistogram(double low, double high, int bins);

  /// Combines every sum with every count lo..hi of one more slot of `mass` u.
  void AddSlot(std::int64_t lo, std::int64_t hi, double mass);

  /// About how many sums lie in [from, to].
  double CountBetween(double from, double to) const;

 private:
  double low_;
  double width_;
  std::vector<double> bins_;
  std::vector<double> scratch_;
};

}  // namespace formivex
