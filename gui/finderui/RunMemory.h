#pragma once

#include <cstddef>
#include <optional>

namespace formivex {

/// What the window holds per candidate it lists: the scored candidate, its table row and the
/// texts shown, rounded up from the Finder's own peak memory over long runs (make bench).
inline constexpr std::size_t kBytesPerListedCandidate = 1024;

/// Threads a run of the window uses at most. Each holds the candidates of the queries it scores
/// (about 25 MB with the "CHNOPS + halogens" preset), so that more cores would make the window
/// hold more; 1,000 MassBank spectra take 5.4 s on 8 threads against 4.0 s on 15 (make bench).
inline constexpr unsigned kRunThreads = 8;

/// Candidates a query listed whole (one spectrum, an m/z, a peak list) keeps at most, best
/// first: about 100 MB, and more rows than any table is read for.
inline constexpr std::size_t kWholeListCandidates = 100'000;

/// The most a run of `queries` queries can make the window hold: each query's candidates,
/// `limit` of them (nothing: kWholeListCandidates) at kBytesPerListedCandidate, and its
/// `peaks` measured peaks (all queries together) kept for the plots.
std::size_t RunMemoryBytes(std::size_t queries, std::optional<std::size_t> limit,
                           std::size_t peaks);

/// The memory this computer has free now (MemAvailable of /proc/meminfo, else its physical
/// memory); 0 when neither can be read.
std::size_t AvailableMemoryBytes();

}  // namespace formivex
