#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "chemistry/ElementTable.h"
#include "finder/CandidateOutput.h"
#include "finder/ElementBox.h"
#include "finder/FindSettings.h"
#include "finder/FormulaFinder.h"
#include "isotopes/IsotopeScore.h"
#include "isotopes/MeasuredPeaks.h"
#include "scoring/FitFlags.h"
#include "scoring/FragmentElementHints.h"
#include "scoring/QueryScorer.h"
#include "scoring/ScoreModel.h"

namespace formivex {

/// Everything a run of queries applies: what is searched, how it is scored, how much is kept.
struct FindRequest {
  ElementBox box = {};
  /// Window, RDB, parity and rules; `sort` orders each query's ranking and `limit` cuts it
  /// (nothing: every candidate).
  FindSettings settings = {};
  ScoreModel model = {};
  IsotopeScoreSettings isotope = {};  ///< the measurement's resolution and mass errors
  /// One ranking per query over all its ion types; otherwise one list per ion type.
  bool oneRanking = true;
  /// Each query searches its own box: the default box plus the elements its MS1 cluster and
  /// its MS/MS peaks hint (AutoElementBoxOf); `box` is then not searched.
  bool autoElements = false;
  /// Elements of `box` searched on no evidence (AutoElementBox::unproven of an auto box made
  /// for the request): candidates holding one pay ScoreModel::unprovenElementPenalty.
  std::vector<std::string> unprovenElements = {};
  unsigned threads = 0;  ///< 0: one per core
  /// When given and it becomes true, the running queries end within a few thousand steps and
  /// no further query starts.
  const std::atomic<bool>* stop = nullptr;
};

/// One query as a front end hands it over: the m/z and ion types, and its evidence.
struct QueryInput {
  FindQuery query = {};
  QueryEvidence evidence = {};
  std::string knownFormula = {};  ///< stated by a file, for checking a method only; never read
  std::size_t line = 0;           ///< where a file states it, 1-based; 0: not from a file
  RunPlace place = {};            ///< where an LC-MS run holds it; empty otherwise
};

/// One query done: its ranking and what scoring found, with the caps met.
struct FinishedQuery {
  std::size_t index = 0;        ///< in the order handed over, from 0
  QueryInput* input = nullptr;  ///< as handed over, valid during the delivery
  QueryResult result = {};
  QueryScoring scoring = {};
  /// The ion types whose candidates were more than FindSettings::maxCandidates: nothing of
  /// theirs is listed. Empty when none.
  std::vector<std::string> overflowed = {};
  std::size_t candidates = 0;  ///< candidates found over all ion types, before the cut
  /// With FindRequest::autoElements: the element ranges searched, and what the MS/MS peaks
  /// said of the halogens (FragmentHintSentence; empty when nothing).
  std::string elements = {};
  bool hinted = false;  ///< the spectrum's hints added elements to the default box
  std::string fragmentHints = {};
  /// Why the best candidate may not be the compound (also QueryResult::fitFlags as names).
  FitFlags flags = {};
};

/// What a query's MS/MS peaks say of the halogens of its precursor (FragmentElementHints.h);
/// nothing without MS/MS peaks or ion types.
std::optional<FragmentHints> FragmentHintsOf(const QueryInput& input);

/// The element box a query's own spectrum asks for: the default box plus what its MS1
/// cluster (read at its m/z as the scorer reads it) and its MS/MS peaks (`ms2`, null: none)
/// hint (AutoElementBoxOf).
AutoElementBox AutoElementsOf(const QueryInput& input, const Tolerance& tolerance,
                              const Resolution& resolution, const FragmentHints* ms2);

/// The one path of a query: search every ion type over the box, score each candidate as it is
/// found (the fragment search shared by a batch), keep only what can reach the ranking, order,
/// cut. Queries run in batches on every core and are delivered in the order handed over; only
/// the queries in flight are held, each with at most max(limit, maxFragmentCandidates)
/// candidates, so memory follows the threads and the limit, not the run.
class QueryPipeline {
 public:
  QueryPipeline(const ElementTable& table, FindRequest request);

  /// Pulls queries from `next` until it gives nothing, and hands each one done to `deliver`,
  /// in order, never two at once; `deliver` returning false stops the run. `progress`, when
  /// given, follows each delivery with the number delivered so far.
  void Run(const std::function<std::optional<QueryInput>()>& next,
           const std::function<bool(FinishedQuery&)>& deliver,
           const std::function<void(std::size_t delivered)>& progress = {}) const;

  /// The same over a list given whole.
  void Run(std::vector<QueryInput>& queries, const std::function<bool(FinishedQuery&)>& deliver,
           const std::function<void(std::size_t delivered)>& progress = {}) const;

  const FindRequest& request() const { return request_; }
  const FormulaFinder& finder() const { return finder_; }
  const QueryScorer& scorer() const { return scorer_; }

 private:
  struct Box;
  struct SearchCache;
  void RunBatch(std::vector<QueryInput>& queries, SearchCache& cache,
                const std::function<bool(FinishedQuery&)>& deliver,
                const std::function<void(std::size_t)>& progress) const;
  FinishedQuery RunOne(QueryInput& input, std::size_t index, const Box& box,
                       const FragmentHints* ms2) const;

  FindRequest request_;
  FormulaFinder finder_;
  QueryScorer scorer_;
};

/// Queries handed over per batch: enough to keep every core busy and to share a search table,
/// few enough that memory follows the threads and not the file.
inline constexpr std::size_t kQueriesPerBatch = 128;
/// A batch also ends at this many peaks of evidence (64 MB), so that spectra of up to
/// kMaxSpectrumPeaks each never pile up: what a run holds at once stays within a few hundred
/// MB whatever the file.
inline constexpr std::size_t kPeaksPerBatch = 4 * kMaxSpectrumPeaks;

}  // namespace formivex
