#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace formivex {

/// The cores this process may run on: those of its CPU affinity (taskset, a container's CPU
/// set) where the system tells them, else every core of the machine; at least 1.
inline unsigned UsableCores() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return static_cast<unsigned>(CPU_COUNT(&set));
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

/// Runs `work(i)` for every i in [0, count) on `threads` threads (0: one per usable core; the
/// calling thread is one of them) and hands each result to `deliver(i, result)` in order of i, as
/// soon as work(i) and every earlier delivery are done. Results wait only for an earlier one, at
/// most four per thread, so memory follows the threads, not the count. Calls of `deliver` never
/// overlap; each runs on the thread that found it ready. When `deliver` returns false, no
/// further work starts and nothing more is delivered. The first exception from `work` or
/// `deliver` stops the run the same way and is rethrown once every thread has stopped.
/// @code
///   RunInOrder<std::string>(lines.size(), 0, [&](std::size_t i) { return Format(lines[i]); },
///                           [&](std::size_t, std::string& text) { out << text; return true; });
/// @endcode
template <typename Result, typename Work, typename Deliver>
void RunInOrder(std::size_t count, unsigned threads, const Work& work, const Deliver& deliver) {
  if (count == 0) return;
  if (threads == 0) threads = UsableCores();
  threads =
      static_cast<unsigned>(std::clamp<std::size_t>(threads, 1, std::min<std::size_t>(count, 256)));
  const std::size_t ahead = 4 * std::size_t{threads};

  std::mutex mutex;
  std::condition_variable room;
  std::vector<std::optional<Result>> waiting(ahead);
  std::size_t next = 0;       // first index not started
  std::size_t delivered = 0;  // indices delivered
  bool delivering = false;    // a thread is handing results out
  bool stop = false;
  std::exception_ptr error;
  auto fail = [&](std::exception_ptr e) {  // with the mutex held
    if (!error) error = std::move(e);
    stop = true;
    room.notify_all();
  };
  auto run = [&] {
    std::unique_lock lock(mutex);
    while (true) {
      room.wait(lock, [&] { return stop || next >= count || next < delivered + ahead; });
      if (stop || next >= count) return;
      const std::size_t i = next++;
      lock.unlock();
      std::optional<Result> result;
      try {
        result.emplace(work(i));
      } catch (...) {
        lock.lock();
        fail(std::current_exception());
        return;
      }
      lock.lock();
      // Index i started only once i < delivered + ahead: its place is free.
      waiting[i % ahead] = std::move(result);
      if (delivering) continue;  // the thread handing results out takes this one too
      delivering = true;
      while (!stop && delivered < count && waiting[delivered % ahead]) {
        Result ready = std::move(*waiting[delivered % ahead]);
        waiting[delivered % ahead].reset();
        const std::size_t index = delivered;
        lock.unlock();
        bool more = true;
        try {
          more = deliver(index, ready);
        } catch (...) {
          lock.lock();
          delivering = false;
          fail(std::current_exception());
          return;
        }
        lock.lock();
        ++delivered;
        if (!more) stop = true;
        room.notify_all();
      }
      delivering = false;
    }
  };
  std::vector<std::thread> workers;
  for (unsigned t = 1; t < threads; ++t) {
    try {
      workers.emplace_back(run);
    } catch (const std::system_error&) {
      break;  // fewer threads; this one still does the rest
    }
  }
  run();
  for (std::thread& worker : workers) worker.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace formivex
