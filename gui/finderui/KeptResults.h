#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "finder/CandidateOutput.h"
#include "finder/FormulaFinder.h"

namespace formivex {

/// Candidates a run of spectra keeps per spectrum: the best kKeptCandidates of its ranking,
/// as `find --input --limit 20` lists them (shares taken over every candidate before the cut).
/// The window holds these and the run overview, whatever the length of the run; a spectrum's
/// full list is searched again when it is chosen.
inline constexpr std::size_t kKeptCandidates = 20;

class KeptResults {
 public:
  /// Forgets everything; room for `spectra` rows.
  void reset(std::size_t spectra);
  /// Keeps the query of spectrum `row` with the first kKeptCandidates of each of its lists
  /// (lists ordered best first): `result` itself when no list is longer, shared with the
  /// window's table, else a shortened copy. Out of range or null: ignored.
  void keep(int row, const FindQuery& query, std::shared_ptr<const QueryResult> result);
  bool has(int row) const;
  std::size_t count() const;

  /// What `find` writes for the kept spectra in file order, numbered from 1 in that order.
  std::string text(OutputFormat format, CandidateColumns columns) const;

 private:
  struct Kept {
    FindQuery query;
    std::shared_ptr<const QueryResult> result;
  };
  std::vector<std::optional<Kept>> kept_;
};

}  // namespace formivex
