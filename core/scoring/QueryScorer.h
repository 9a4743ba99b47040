#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "chemistry/ElementTable.h"
#include "finder/FormulaFinder.h"
#include "isotopes/IsotopeScore.h"
#include "isotopes/IsotopeTable.h"
#include "scoring/AdductPartners.h"
#include "scoring/ElementHints.h"
#include "scoring/FragmentSearch.h"
#include "scoring/ScoreModel.h"

namespace formivex {

/// The measured evidence of one query besides its m/z.
struct QueryEvidence {
  std::vector<IsotopePeak> cluster = {};    ///< the compound's isotope cluster; empty: none
  std::vector<IsotopePeak> fragments = {};  ///< its MS/MS peaks; empty: none
  bool fragmentsGiven = false;              ///< an MS/MS list was given, even an empty one
  /// The batch's shared fragment search (QueryScorer::ShareFragmentSearch), or null.
  const FragmentSearch* fragmentSearch = nullptr;
};

/// What scoring a query found besides the candidates' scores: for messages and reports.
struct QueryScoring {
  std::size_t fragmentPeaks = 0;        ///< fragment peaks scored
  std::size_t peaksAbovePrecursor = 0;  ///< fragment peaks above the precursor, left out
  bool fragmentWorkCapped = false;      ///< FragmentScorer::capped()
  std::optional<ElementHints> hints;    ///< read from the cluster, when one was given
  /// The cluster's monoisotopic (lowest) peak lies outside the query's m/z window.
  bool clusterMismatch = false;
  double clusterMz = 0.0;  ///< that peak's m/z
  /// The best isotope score's chance (ClusterFit.h) is below ScoreModel::clusterFitLevel: no
  /// candidate fits the cluster. Not said of a mismatched cluster, which cannot fit.
  bool clusterUnfitted = false;
  /// The peaks read as the query's cluster (IsotopeClusterAt), and how many were given: more
  /// when they were a whole spectrum.
  std::vector<IsotopePeak> cluster;
  std::size_t spectrumPeaks = 0;
  /// The readings' partner ions, as their lists say them (CandidateList::partnerIons), for
  /// the readings that have any.
  std::vector<std::string> partnerIons;
  std::size_t unscored = 0;    ///< candidates left without a score (no isotope pattern)
  std::string unscoredReason;  ///< the first such candidate's reason
};

/// Scores every candidate of a query by the model of ScoreModel.h, sets each candidate's share
/// of the query, orders each list and cuts it to the limit. One scorer serves any number of
/// queries and threads.
class QueryScorer {
 public:
  /// `isotopeSettings` gives the measurement's resolution and mass errors; its intensity errors
  /// are the model's.
  QueryScorer(const ElementTable& table, const ScoreModel& model,
              const IsotopeScoreSettings& isotopeSettings = {});

  /// Sets score, share and, with evidence, isotopeScore and fragments of every candidate of
  /// `result`; the share is taken over all of the query's lists before any is cut. Then each
  /// list is ordered by `sort` (SortKey::Score: best first) and cut to `limit`.
  /// `tolerance` is the search's window, for the cluster's mismatch test. When `stop` is given
  /// and becomes true, scoring ends within a few thousand steps, leaving an incomplete result
  /// that the caller drops (a cancelled run).
  QueryScoring Score(const FindQuery& query, QueryResult& result, const QueryEvidence& evidence,
                     const Tolerance& tolerance, SortKey sort, std::optional<std::size_t> limit,
                     const std::atomic<bool>* stop = nullptr) const;

  /// One fragment search for a batch of queries over `box`, set in each of their `evidence`
  /// (one per query): their fragment peaks are then looked up in one shared table. The returned
  /// owner must outlive the scoring; null when it cannot be shared (peak by peak then).
  std::shared_ptr<const FragmentSearch> ShareFragmentSearch(
      const ElementBox& box, const std::vector<FindQuery>& queries,
      std::vector<QueryEvidence>& evidence) const;

  const ScoreModel& model() const { return model_; }
  const ElementTable& table() const { return table_; }
  const IsotopeScoreSettings& isotopeSettings() const { return isotopeSettings_; }
  const AdductPartners& partners() const { return partners_; }
  /// Built at the first cluster: a query without one (most of them) never pays for it.
  const IsotopeTable& isotopeTable() const;

 private:
  const ElementTable& table_;
  ScoreModel model_;
  IsotopeScoreSettings isotopeSettings_;
  AdductPartners partners_;
  mutable std::once_flag isotopesBuilt_;
  mutable std::optional<IsotopeTable> isotopes_;
};

/// The largest |charge| of the query's adducts, at least 1: the isotope step (1/|z| u) its
/// cluster is read by, the finest any of its ions needs.
int ClusterCharge(const FindQuery& query);

/// The m/z error term of the score: log erfc(|ppm| / (accuracyPpm·√2)), <= 0.
double MassErrorTerm(double ppm, double accuracyPpm);

}  // namespace formivex
