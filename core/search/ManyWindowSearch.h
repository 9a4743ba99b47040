#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "search/SumTable.h"

namespace formivex {

/// The combinations of one box of positive element masses whose masses lie in a window, for
/// many windows.
///
/// A walk over the box's first elements meets a SumTable of the others, built once for the
/// highest mass any window will ask about and then only read: one search serves any number of
/// windows on any number of threads. Every combination is decided by its mass summed exactly as
/// FormulaMass sums it (element order, counts of 0 left out); the table only narrows where to
/// look. Counts nothing: it does not know how many combinations a window skipped.
/// @code
///   auto search = ManyWindowSearch::Create(masses, lo, hi, 700.0);
///   search->ForEachInWindow(lo, hi, 609.27, 609.28, [](const auto& counts, double mass) {});
/// @endcode
class ManyWindowSearch {
 public:
  using Counts = std::array<std::int32_t, SumTable::kMostElements>;
  using Visit = std::function<void(const Counts& counts, double mass)>;

  /// masses, lo and hi have one entry per element, at most SumTable::kMostElements. Nothing when
  /// a mass is not finite or not above 0 u, a count is negative, a range is empty or
  /// `highestMass` is not finite. `maxTableEntries` bounds the table (16 bytes an entry, plus
  /// half a byte for its index).
  static std::optional<ManyWindowSearch> Create(std::span<const double> masses,
                                                std::span<const std::int32_t> lo,
                                                std::span<const std::int32_t> hi,
                                                double highestMass,
                                                std::size_t maxTableEntries = std::size_t{1} << 22);

  /// Calls `visit` for every combination with lo[i] <= counts[i] <= hi[i] (element order;
  /// ranges outside the box's are clipped to it) whose mass lies in [lower, upper] u, in the
  /// order of the literal enumeration (first element outermost). Windows above the highest mass
  /// given to Create lose the combinations beyond it. Safe to call from several threads at
  /// once. When `stop` is given and becomes true, the walk ends within a few thousand steps.
  void ForEachInWindow(const Counts& lo, const Counts& hi, double lower, double upper,
                       const Visit& visit, const std::atomic<bool>* stop = nullptr) const;

  /// First element of the tabulated group; the elements before it are walked.
  std::size_t split() const { return split_; }
  /// Combinations of the walked elements' ranges: what one window walks at most.
  double walkedCombinations() const;
  /// Partial sums held.
  std::size_t tableSize() const { return table_->size(); }

 private:
  ManyWindowSearch() = default;

  std::size_t used_ = 0;
  std::array<double, SumTable::kMostElements> mass_{};
  Counts lo_{};  ///< the box's ranges, maxima cut to the highest mass
  Counts hi_{};
  std::size_t split_ = 0;
  std::optional<SumTable> table_;  ///< elements split_.., sums up to the highest mass
};

}  // namespace formivex
