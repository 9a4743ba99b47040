#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "finder/CandidateOutput.h"
#include "finder/FormulaFinder.h"

namespace formivex {

/// How WriteBatchText ended.
struct BatchTextRun {
  std::uint64_t rows = 0;  ///< candidates written
  /// The first query, and its adduct, whose list Find would refuse (more than
  /// FindSettings::maxCandidates without a limit); nothing of it or after it was written.
  std::optional<std::size_t> refusedQuery;
  std::optional<Adduct> refusedAdduct;
};

/// FormatCandidates' text of a batch without holding the batch: the queries share one search
/// (FormulaFinder::ShareSearch) and run on `options.threads` threads, each query's text is made
/// by the thread that found it, and `write` receives the head, each query's text in input
/// order as soon as it and every earlier one are done, and the tail. Memory follows the threads,
/// not the batch. Candidates carry no scores. An exception from `write` stops the run and is
/// rethrown.
BatchTextRun WriteBatchText(const FormulaFinder& finder, const std::vector<FindQuery>& queries,
                            OutputFormat format, const BatchOptions& options,
                            const std::function<void(std::string_view text)>& write);

}  // namespace formivex
