#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "search/CompositionSearch.h"
#include "search/CountBox.h"
#include "search/SumTable.h"

namespace formivex {

/// How WindowSearch trades memory for time. The defaults suit every search; tests use other
/// values to reach each path on small inputs.
struct SearchTuning {
  /// Largest sorted table of partial sums, in entries (16 bytes each).
  std::size_t maxTableEntries = std::size_t{1} << 22;
  /// First slot of the tabulated group; -1 lets the search choose, 14 means no table.
  int split = -1;
};

/// The fast form of the 14-level enumeration. It finds exactly the combinations that the
/// literal enumeration finds inside the window, in the same order and with the same masses, and
/// computes the literal `searched` value without enumerating: its cost follows the answer, not
/// the box. Every mass it reports or decides on is computed with FormulaMass's own arithmetic.
/// It works on a copy of the ranges; it never touches the slot table or any global.
class WindowSearch {
 public:
  using Counts = std::array<std::int32_t, kSlotCount>;
  using Visit = std::function<void(const Counts& counts, double mass)>;

  /// Nothing when the arithmetic might meet a non-finite value or overflow (masses or bounds
  /// not finite, sums near the double range); only the literal order of work is exact then.
  static std::optional<WindowSearch> Create(const SlotTable& slots,
                                            const SearchParameters& parameters,
                                            const MassWindow& window,
                                            const SearchTuning& tuning = {});

  /// Calls `visit` for every combination that the enumeration computes and finds inside the
  /// window (before the RDB test), in enumeration order, with its mass in u. When `stop` is
  /// given and becomes true, the walk ends within a few thousand combinations; the ones visited
  /// until then stand.
  void ForEachInWindow(const Visit& visit, const std::atomic<bool>* stop = nullptr);

  /// The enumeration's `searched` value when it reaches `last`, a combination that it finds
  /// inside the window. Never wraps (see SearchCount).
  SearchCount SearchedAt(const Counts& last);

  /// First slot of the tabulated group (14: none).
  int split() const { return split_; }

 private:
  struct Bounds {
    CountBox box;
    std::array<double, kSlotCount + 1> minRest{};            ///< least sum of slots d..13
    std::array<double, kSlotCount + 1> maxRest{};            ///< greatest sum of slots d..13
    std::array<SearchCount, kSlotCount + 1> combinations{};  ///< combinations of slots d..13
    bool useTable = false;
  };

  WindowSearch() = default;
  Bounds MakeBounds(const CountBox& box, bool useTable) const;
  double TableCap(int split) const;
  std::pair<std::int64_t, std::int64_t> ReachRange(const Bounds& b, int slot, double prefix) const;
  double TableProduct(int split) const;
  int SplitByLengths(double maxTable) const;
  int SplitBySums(double maxTable) const;
  double MassFrom(double prefix, int from) const;
  double MassWithLast(double prefix, std::int64_t last) const;
  void Enumerate(int slot, double prefix);
  void EnumerateLast(double prefix);
  /// True once the stop flag was seen set; looks at it every few thousand steps.
  bool Stopping();
  void MatchLeaf(double prefix);
  SearchCount Count(int slot, double prefix);
  SearchCount CountLeaf(double prefix);
  SearchCount CountLast(double prefix);

  std::array<double, kSlotCount> mass_{};
  CountBox box_;
  double lower_ = 0.0;
  double upper_ = 0.0;
  double electron_ = 0.0;           ///< electronMass * charge, subtracted last
  double reachLow_ = 0.0;           ///< sums below this are surely under the window
  double reachHigh_ = 0.0;          ///< sums above this are surely over the window
  double sureHigh_ = 0.0;           ///< sums up to this are surely not over the window
  double margin_ = 0.0;             ///< far beyond the rounding error of any sum or bound
  std::size_t maxTable_ = 0;        ///< from SearchTuning
  int fallbackSplit_ = kSlotCount;  ///< by lengths: its whole table fits
  int split_ = kSlotCount;

  const Bounds* bounds_ = nullptr;
  std::optional<SumTable> table_;
  Counts counts_{};
  const Visit* visit_ = nullptr;
  const std::atomic<bool>* stop_ = nullptr;
  std::uint32_t steps_ = 0;
  bool stopped_ = false;
  std::vector<std::pair<std::uint64_t, double>> found_;
};

/// RunSearch with explicit tuning; the same output for every tuning.
SearchCount RunSearch(SlotTable& slots, const SearchParameters& parameters, ResultList& list,
                      SearchDisplay& display, const SearchTuning& tuning);
SearchCount RunSearch(SlotTable& slots, const SearchParameters& parameters, RowSink& rows,
                      SearchDisplay& display, const SearchTuning& tuning);

}  // namespace formivex
