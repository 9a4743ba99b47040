#pragma once

#include <system_error>
#include <thread>
#include <utility>

namespace formivex {

/// Frees `values` on a thread of their own, so that a window closing after a large run (10^5
/// spectra's candidates: gigabytes in millions of allocations) goes at once instead of freeing
/// them first. The thread is detached: when the program is ending, its exit does not wait for
/// it, and the system takes the memory back. The values must need nothing of the caller's.
/// @code
///   ReleaseInBackground(std::move(results_), std::move(evidence_));
/// @endcode
template <typename... Values>
void ReleaseInBackground(Values&&... values) {
  try {
    std::thread([](auto... held) { (void)sizeof...(held); }, std::forward<Values>(values)...)
        .detach();
  } catch (const std::system_error&) {
    // No thread to be had: the values go here, as they would have without it.
  }
}

}  // namespace formivex
