#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "finder/CandidateOutput.h"
#include "finder/FormulaFinder.h"

namespace formivex {

/// Candidates a run of spectra keeps per spectrum: the best kKeptCandidates of its ranking,
/// as `find --input --limit 20` lists them (shares taken over every candidate before the cut).
/// A spectrum's full list is searched again when it is chosen.
inline constexpr std::size_t kKeptCandidates = 20;

/// The kept candidates of each spectrum of a file, held out of memory: each spectrum's query and
/// best candidates are written to a temporary file as they come (ResultCodec) and read back when
/// shown or exported, so that the window's memory does not grow with the length of a run. Where
/// no temporary file can be written they stay in memory. Safe to use from several threads.
class KeptResults {
 public:
  /// Room for `spectra` rows, none kept yet.
  explicit KeptResults(std::size_t spectra = 0);
  ~KeptResults();
  KeptResults(const KeptResults&) = delete;
  KeptResults& operator=(const KeptResults&) = delete;

  /// Keeps the query of spectrum `row` with the first kKeptCandidates of each of its lists
  /// (lists ordered best first), in place of what was kept for it. Out of range: ignored.
  void keep(int row, const FindQuery& query, const QueryResult& result);
  bool has(int row) const;
  std::size_t count() const;

  /// What is kept of spectrum `row`, read back; null when nothing is (or it cannot be read).
  std::shared_ptr<const QueryResult> result(int row) const;

  /// What `find` writes for the kept spectra in file order, numbered from 1 in that order.
  std::string text(OutputFormat format, CandidateColumns columns) const;

 private:
  struct Place {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    bool inMemory = false;  ///< in memory_ rather than in the file
  };
  bool read(const Place& place, std::string& bytes) const;  // with mutex_ held

  mutable std::mutex mutex_;
  std::vector<std::optional<Place>> places_;
  std::FILE* file_ = nullptr;  ///< std::tmpfile(): removed when closed
  std::uint64_t fileEnd_ = 0;
  std::string memory_;
  /// The last result read back, which the window asks for again and again.
  mutable int cachedRow_ = -1;
  mutable std::shared_ptr<const QueryResult> cached_;
};

}  // namespace formivex
