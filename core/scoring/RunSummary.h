#pragma once

#include <optional>
#include <span>

#include "finder/Candidate.h"
#include "finder/FormulaFinder.h"
#include "isotopes/IsotopePattern.h"
#include "report/SpectrumSummary.h"
#include "scoring/FitFlags.h"

namespace formivex {

/// The best candidate of a query over all its lists: the highest score when any is scored,
/// else the smallest |ppm|; the first of equals. Null when the query has none.
const Candidate* BestCandidate(const QueryResult& result);

/// A scored query of a spectrum as one summary row: its label and m/z, `retentionTime`
/// (seconds, as the file gives it), the best candidate's formula, ion type, share, explained
/// intensity and isotope similarity over `cluster` (the peaks read as its isotope cluster;
/// empty: none), and its fit flags as the pipeline decided them (FinishedQuery::flags).
SpectrumSummaryRow SummarizeQuery(const FindQuery& query, const QueryResult& result,
                                  std::span<const IsotopePeak> cluster, const FitFlags& flags,
                                  std::optional<double> retentionTime = std::nullopt);

}  // namespace formivex
