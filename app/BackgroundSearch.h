#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "search/CollectedResults.h"
#include "search/CompositionSearch.h"

namespace formivex {

/// Runs one composition search on a worker thread while the calling (user-interface) thread
/// keeps its event loop going: windows repaint and timers run, but mouse and keyboard input to
/// any window is dropped until the search ends, and the wait cursor shows.
class BackgroundSearch {
 public:
  struct Outcome {
    SlotTable searchedSlots;   ///< the slots as the search left them (pruned maximums)
    CollectedResults results;  ///< rows and final counts
    std::string error;         ///< empty, or why the search could not finish (out of memory)
  };

  /// Counts so far (searched, hits), saturating at the 64-bit maximum.
  using Progress = std::function<void(std::uint64_t searched, std::uint64_t hits)>;

  /// Searches a copy of `table`; calls `progress` on the calling thread about every 100 ms while
  /// the search runs. Returns when the search has ended.
  static Outcome Run(const SlotTable& table, const SearchParameters& parameters,
                     const Progress& progress = {});
};

}  // namespace formivex
