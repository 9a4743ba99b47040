#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "report/FormulaRows.h"
#include "search/CompositionSearch.h"

class QWidget;

namespace formivex {

/// Runs one composition search on a worker thread while the calling (user-interface) thread
/// keeps its event loop going: windows repaint and timers run, but mouse and keyboard input to
/// any window is dropped until the search ends, and the wait cursor shows. Esc pressed in the
/// search's own window stops it.
class BackgroundSearch {
 public:
  struct Outcome {
    SlotTable searchedSlots;  ///< the slots as the search left them (pruned maximums)
    /// The rows as values, in the search's order ("No matches" when nothing matched).
    FormulaRows rows;
    SearchCount searched;  ///< where the search ended (the last combination listed)
    SearchCount hits;
    std::string error;  ///< empty, or why the search could not finish (out of memory, refused)
  };

  /// Counts so far (searched, hits), saturating at the 64-bit maximum.
  using Progress = std::function<void(std::uint64_t searched, std::uint64_t hits)>;

  /// Searches a copy of `table`; calls `progress` on the calling thread about every 100 ms while
  /// the search runs. Returns when the search has ended, or soon after `stop` became true (set
  /// by the caller, or by Esc pressed in `window` or one of its children); a stopped search keeps
  /// the rows found so far, and its counts stand at the last row listed.
  static Outcome Run(const SlotTable& table, const SearchParameters& parameters,
                     const Progress& progress = {}, std::atomic<bool>* stop = nullptr,
                     const QWidget* window = nullptr);
};

}  // namespace formivex
