#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "finder/ElementBox.h"
#include "search/ElementSlot.h"

namespace formivex {

/// The formulas of one element box whose neutral masses lie in a window, for many windows.
///
/// A walk over the box's first elements meets a sorted table of the partial sums of the
/// others. The table is built once, for the highest mass any window will ask about, and is then
/// only read: one BoxSearch serves any number of windows on any number of threads. Every formula
/// is decided by its mass summed exactly as FormulaMass sums it (box order, counts of 0 left
/// out); the table only narrows where to look. Counts nothing: it does not know how many
/// combinations a window skipped.
/// @code
///   auto search = BoxSearch::Create(box, 700.0);
///   search->ForEachInWindow(lo, hi, 609.27, 609.28, [](const BoxSearch::Counts& n, double m) {});
/// @endcode
class BoxSearch {
 public:
  using Counts = std::array<std::int32_t, kSlotCount>;
  using Visit = std::function<void(const Counts& counts, double mass)>;

  /// Nothing when the box holds a mass that is not finite or not above 0 u, a negative count,
  /// or when `highestMass` is not finite: the general search takes those.
  /// `maxTableEntries` bounds the table (16 bytes an entry, plus 4 for its index).
  static std::optional<BoxSearch> Create(const ElementBox& box, double highestMass,
                                         std::size_t maxTableEntries = std::size_t{1} << 22);

  /// Calls `visit` for every formula with lo[i] <= counts[i] <= hi[i] (box order; ranges
  /// outside the box's are clipped to it) whose mass lies in [lower, upper] u, in the order of
  /// the literal enumeration (first element outermost). Windows above the highest mass given to
  /// Create lose the formulas beyond it. Safe to call from several threads at once. When `stop`
  /// is given and becomes true, the walk ends within a few thousand steps.
  void ForEachInWindow(const Counts& lo, const Counts& hi, double lower, double upper,
                       const Visit& visit, const std::atomic<bool>* stop = nullptr) const;

  /// First element of the tabulated group (box order); the elements before it are walked.
  std::size_t split() const { return split_; }
  /// Combinations of the walked elements' ranges: what one window walks at most.
  double walkedCombinations() const;
  /// Partial sums held.
  std::size_t tableSize() const { return table_.size(); }

 private:
  BoxSearch() = default;
  void BuildTable(double highestMass);
  std::size_t BucketOf(double sum) const;
  std::size_t FirstNotBelow(double sum) const;

  std::size_t used_ = 0;
  std::array<double, kSlotCount> mass_{};
  Counts lo_{};  ///< the box's ranges, maxima cut to the highest mass
  Counts hi_{};
  std::size_t split_ = 0;
  /// Table code: (n_i − lo_i) in the bits from shift_[i], the first tabulated element highest,
  /// so that codes follow the enumeration order.
  std::array<unsigned, kSlotCount> shift_{};
  std::array<std::uint64_t, kSlotCount> mask_{};
  /// A partial sum of slots split_.. and its counts, coded; side by side, so that a look-up
  /// touches one place in memory.
  struct Entry {
    double sum;
    std::uint64_t code;
  };
  std::vector<Entry> table_;            ///< ascending by sum
  double bucketScale_ = 0.0;            ///< buckets per u
  std::vector<std::uint32_t> buckets_;  ///< buckets_[b]: first sum in bucket b or later
};

}  // namespace formivex
