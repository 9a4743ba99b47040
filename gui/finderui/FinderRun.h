#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "finder/CandidateOutput.h"
#include "finder/FormulaFinder.h"
#include "finderui/BatchRunner.h"
#include "finderui/KeptResults.h"
#include "pipeline/QueryPipeline.h"
#include "report/SpectrumSummary.h"

namespace formivex {

/// What a run of several spectra keeps as each spectrum is searched, on the worker thread: its
/// best candidates in `store`, its run-overview row. The window reads it once the run has ended.
struct SpectraRunKeep {
  std::shared_ptr<KeptResults> store;                 ///< the file's kept results, by list row
  std::vector<std::optional<double>> retentionTimes;  ///< of each query's spectrum
  std::vector<SpectrumSummaryRow> summaries;          ///< one per query, in query order
  std::size_t candidates = 0;                         ///< kept, over every query
};

/// One run of the Finder window as a plain value: what it asks (the request, each query's
/// evidence, the spectra it searches) and, once finished, what came back query by query. The
/// window holds the running one and the last one that finished.
struct FinderRun {
  FindRequest request;  ///< as the pipeline runs it; its stop is the runner's own
  /// The search of `request.box` under `request.settings`, for the "why not" answers.
  std::shared_ptr<const FormulaFinder> finder;
  std::size_t queryCount = 0;  ///< queries handed to the pipeline
  /// One per query, one for all of them, or none; their fragment searches are not kept.
  std::vector<QueryEvidence> evidence;
  std::vector<int> spectra;   ///< with spectra: the list row of each query
  CandidateColumns columns;   ///< the score columns its texts hold
  bool rescoring = false;     ///< scores the last run's queries again with measured peaks
  bool withBoxPeaks = false;  ///< Find scored with the peaks of the details' box
  /// With spectra: the ion types used for those that state none (UsualIonTypesText), empty when
  /// every spectrum states its own or the panel's were used.
  std::string ionTypesNote;
  /// Filled when the run has finished; its results are then moved to `results`.
  BatchResults done;
  /// Each query's ranking; empty for a run of several spectra, whose rankings went to
  /// `kept->store` as they came.
  std::vector<std::shared_ptr<const QueryResult>> rankings;
  std::shared_ptr<SpectraRunKeep> kept;

  /// The evidence of `query`: its own, the one given for all, or none.
  const QueryEvidence& evidenceOf(std::size_t query) const {
    static const QueryEvidence kNone;
    if (evidence.size() == 1) return evidence.front();
    return query < evidence.size() ? evidence[query] : kNone;
  }
  /// What scoring found of `query`: the peaks read as its cluster and their element hints; none
  /// before the run has finished.
  const QueryScoring& scoringOf(std::size_t query) const {
    static const QueryScoring kNone;
    return query < done.scorings.size() ? done.scorings[query] : kNone;
  }
  const std::vector<FindQuery>& queries() const { return done.queries; }
  /// The ranking of `query` (a run of several spectra: its kept candidates, read back); null
  /// before the run has finished.
  std::shared_ptr<const QueryResult> resultOf(std::size_t query) const {
    if (query < rankings.size()) return rankings[query];
    if (kept && kept->store && query < spectra.size() && query < done.queries.size())
      return kept->store->result(spectra[query]);
    return nullptr;
  }
};

}  // namespace formivex
