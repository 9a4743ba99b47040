#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chemistry/Adduct.h"
#include "chemistry/FormulaRules.h"
#include "finder/Candidate.h"
#include "finder/ElementBox.h"
#include "finder/FindSettings.h"
#include "search/ElementSlot.h"
#include "search/ManyWindowSearch.h"

namespace formivex {

/// One measured m/z to explain, with the adducts to try for it.
struct FindQuery {
  double mz = 0.0;  ///< measured m/z, finite and above 0
  std::string label;
  std::vector<Adduct> adducts;
};

/// The candidates of one query under one adduct, in the settings' order, at most `limit`.
struct CandidateList {
  Adduct adduct;
  std::vector<Candidate> candidates;
  /// More than FindSettings::maxCandidates candidates and no limit: `candidates` is empty.
  bool overflowed = false;
  /// The other ions of this reading's molecule in a whole MS1 spectrum, as the scorer found
  /// them ("the spectrum shows the [M+Na]+ reading's [M+H]+ (m/z 285.0754)"); empty otherwise.
  std::string partnerIons = {};
};

/// The answer to one query: one list per adduct, in the query's order.
struct QueryResult {
  std::vector<CandidateList> lists;
  /// What the query's isotope cluster says of its elements ("Cl2, C at most 17"), once scored
  /// against one (scoring/ElementHints.h); empty otherwise.
  std::string elementHints;
  /// Said of the query's isotope cluster once scored: that it belongs to another ion
  /// (scoring/ClusterMismatch.h) or that no candidate fits it (scoring/ClusterFit.h); empty
  /// when neither.
  std::string clusterWarning = {};
  /// Why the best candidate may not be the compound, as flag names joined by ";"
  /// ("low_explained;hint_outside_box"; scoring/FitFlags.h), once the query is scored through
  /// the query pipeline; empty when none.
  std::string fitFlags = {};
};

/// How a batch runs.
struct BatchOptions {
  unsigned threads = 0;  ///< workers; 0: one per core
  /// Called after each delivered query with the number delivered and the total; calls never
  /// overlap each other or a delivery.
  std::function<void(std::size_t done, std::size_t total)> progress;
  /// Called on the worker thread with each query's result once it is found, before it is
  /// delivered (to score it, say); calls for different queries may overlap.
  std::function<void(std::size_t index, QueryResult& result)> finish;
  /// When given and it becomes true, the queries running end within a few thousand steps of
  /// their search and no further query starts; the result of a query so ended is incomplete.
  const std::atomic<bool>* stop = nullptr;
};

/// Receives the result of query `index` of a batch; false stops the batch.
using DeliverResult = std::function<bool(std::size_t index, QueryResult& result)>;

/// Finds the neutral molecules of an element box whose ions match measured m/z values.
///
/// A candidate of a query under an adduct is exactly a formula of the box whose ion m/z,
/// IonMz(adduct, M) with M summed over the box's elements in box order, lies in the window
/// ComputeMzWindow(m/z, tolerance), whose ion holds no negative count, and that passes the RDB
/// range, parity and required rules. The search runs over the exact composition search with a
/// slightly widened neutral-mass window; each candidate is then decided by its exact m/z.
/// @code
///   FormulaFinder finder(*ParseElementRanges("C0-60 H0-120 N0-10 O0-20", table).box, {});
///   CandidateList list = finder.Find(195.0879, *ParseAdduct("[M+H]+", table).adduct);
///   // list.candidates.front().formula.hillText() == "C8H10N4O2"
/// @endcode
class FormulaFinder {
 public:
  FormulaFinder(ElementBox box, FindSettings settings);

  /// The candidates of one m/z under one adduct. An m/z that is not finite or not above 0 has
  /// none.
  CandidateList Find(double measuredMz, const Adduct& adduct) const;

  /// What the queries of a batch share: one table of partial sums over the box, built for the
  /// highest mass of `queries`, read by any number of threads. Nothing when the box does not
  /// allow it or is so wide that each query would walk more than 2^18 combinations (the general
  /// search then runs each query alone).
  std::shared_ptr<const ManyWindowSearch> ShareSearch(const std::vector<FindQuery>& queries) const;
  /// The highest neutral mass any window of `queries` asks the box about; nothing when none
  /// can be searched.
  std::optional<double> HighestMass(const std::vector<FindQuery>& queries) const;
  /// ShareSearch's table built for windows up to the neutral mass `highest`: it serves any
  /// queries whose HighestMass is not above it.
  std::shared_ptr<const ManyWindowSearch> ShareSearchUpTo(double highest) const;

  /// Find's candidates in Find's order, each handed to `visit` and built only for that call,
  /// so that a long list is written without being held. `shared`, from ShareSearch over queries
  /// that include this one, or null. False, and nothing visited, when Find would refuse the list
  /// (CandidateList::overflowed). When `stop` is given and becomes true, the search ends within
  /// a few thousand steps; no candidate is built once it is true (a stopped search may have
  /// found millions, about a second's building for each half million).
  bool ForEachCandidate(double measuredMz, const Adduct& adduct, const ManyWindowSearch* shared,
                        const std::function<void(const Candidate&)>& visit,
                        const std::atomic<bool>* stop = nullptr) const;
  /// The same as views, valid during the call: no Formula is built. A stop ends the search and
  /// the candidates found until then are visited, in order.
  /// `ceilings`, when given: the most atoms of each of the box's elements (in box order) this
  /// call takes, below the box's own maxima (a search for the parts of given formulas).
  bool ForEachCandidateView(double measuredMz, const Adduct& adduct, const ManyWindowSearch* shared,
                            const std::function<void(const CandidateView&)>& visit,
                            const std::atomic<bool>* stop = nullptr,
                            const std::vector<std::int32_t>* ceilings = nullptr) const;

  /// Every query of a peak list over this box, on several threads, each result exactly what
  /// Find gives. `deliver` receives the results in input order, each as soon as its query and
  /// every earlier one are done; calls never overlap. Only the queries in flight are held (a
  /// few per worker), so memory does not grow with the batch. When `deliver` returns false, no
  /// further query starts and none is delivered. The queries share one table of partial sums,
  /// built for the highest mass of the batch. An exception from the search or a callback stops
  /// the batch and is rethrown once every worker has stopped.
  void FindBatch(const std::vector<FindQuery>& queries, const DeliverResult& deliver,
                 const BatchOptions& options = {}) const;

  /// The same, every result held and returned in input order.
  std::vector<QueryResult> FindBatch(const std::vector<FindQuery>& queries,
                                     const BatchOptions& options = {}) const;

  const ElementBox& box() const { return box_; }
  const FindSettings& settings() const { return settings_; }

 private:
  struct Plan;
  class Collector;
  std::optional<Plan> PlanQuery(double measuredMz, const Adduct& adduct,
                                const std::vector<std::int32_t>* ceilings = nullptr) const;
  /// Hands every formula of the plan's neutral-mass window to `visit`: through `shared`, the
  /// calculator's search, or a table of the window's own when the box has more elements than
  /// the calculator's slots. False when no search could be made (nothing visited).
  bool SearchWindow(const Plan& plan, const ManyWindowSearch* shared,
                    const ManyWindowSearch::Visit& visit, const std::atomic<bool>* stop) const;

  ElementBox box_;
  FindSettings settings_;
  std::vector<double> masses_;            ///< of the box's elements, u
  SlotTable slots_;                       ///< the box as the calculator's slots, when it fits
  FormulaJudge judge_;                    ///< the rules over the box's elements
  std::vector<std::size_t> symbolOrder_;  ///< the box's elements by the byte order of symbols
  int hydrogenSlot_ = -1;                 ///< the box's element "H", -1: none
};

/// The candidate `view` stands for under `adduct`, its formulas built.
Candidate BuildCandidate(const CandidateView& view, const Adduct& adduct);

/// Orders a candidate list by `key`, ascending (|ppm|, ppm, neutral mass, Hill text or RDB) or
/// by score, best (highest) first and unscored last; ties keep their order.
void SortCandidates(std::vector<Candidate>& candidates, SortKey key);

}  // namespace formivex
