/*
 * Estimates the memory a run's results would need and reads how much the machine has, both in
 * bytes.
 */
#include "finderui/RunMemory.h"

#include <unistd.h>

#include <exception>
#include <fstream>
#include <limits>
#include <string>

namespace formivex {

std::size_t RunMemoryBytes(std::size_t queries, std::optional<std::size_t> limit,
                           std::size_t peaks) {
  constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max();
  const std::size_t perQuery = limit.value_or(kWholeListCandidates) * kBytesPerListedCandidate;
  const std::size_t candidates =
      queries != 0 && perQuery > kMost / queries ? kMost : queries * perQuery;
  // A peak (m/z and intensity) is held by the run and by the list of spectra.
  const std::size_t measured = peaks > kMost / 32 ? kMost : peaks * 32;
  return candidates > kMost - measured ? kMost : candidates + measured;
}

// Falls back to the total physical memory when no usable MemAvailable line is found, and to 0 when
// that is unknown too.
std::size_t AvailableMemoryBytes() {
  std::ifstream meminfo("/proc/meminfo");
  std::string line;
  const std::string key = "MemAvailable:";
  while (std::getline(meminfo, line)) {
    if (line.compare(0, key.size(), key) != 0) continue;
    try {
      // stoull skips the blanks and stops at the unit: "2048 kB" gives 2097152.
      return static_cast<std::size_t>(std::stoull(line.substr(key.size()))) * 1024;  // kB
    } catch (const std::exception&) {
      break;
    }
  }
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
}

}  // namespace formivex
