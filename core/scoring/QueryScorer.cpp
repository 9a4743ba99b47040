#include "scoring/QueryScorer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "isotopes/IsotopeScore.h"
#include "isotopes/MeasuredPeaks.h"
#include "scoring/ChemistryPrior.h"
#include "scoring/ClusterFit.h"
#include "scoring/ClusterInSpectrum.h"
#include "scoring/ClusterMismatch.h"
#include "scoring/FragmentScorer.h"
#include "scoring/InstrumentMixture.h"

namespace formivex {

double MassErrorTerm(double ppm, double accuracyPpm) {
  return CombinedScore(ppm, 0.0, std::max(accuracyPpm, 1e-6));
}

int ClusterCharge(const FindQuery& query) {
  int largest = 1;
  for (const Adduct& adduct : query.adducts) largest = std::max(largest, std::abs(adduct.charge));
  return largest;
}

QueryScorer::QueryScorer(const ElementTable& table, const ScoreModel& model,
                         const IsotopeScoreSettings& isotopeSettings)
    : table_(table), model_(model), isotopeSettings_(isotopeSettings), partners_(table) {
  isotopeSettings_.relativeIntensitySigma = model.isotopeIntensitySigma;
  isotopeSettings_.absoluteIntensitySigma = model.isotopeNoise;
}

const IsotopeTable& QueryScorer::isotopeTable() const {
  std::call_once(isotopesBuilt_, [this] { isotopes_.emplace(table_.entries()); });
  return *isotopes_;
}

std::shared_ptr<const FragmentSearch> QueryScorer::ShareFragmentSearch(
    const ElementBox& box, const std::vector<FindQuery>& queries,
    std::vector<QueryEvidence>& evidence) const {
  std::shared_ptr<const FragmentSearch> shared =
      FragmentSearch::Create(box, queries, table_, model_);
  for (QueryEvidence& e : evidence) e.fragmentSearch = shared.get();
  return shared;
}

QueryScoring QueryScorer::Score(const FindQuery& query, QueryResult& result,
                                const QueryEvidence& evidence, const Tolerance& tolerance,
                                SortKey sort, std::optional<std::size_t> limit,
                                const std::atomic<bool>* stop) const {
  QueryScoring scoring;
  result.elementHints.clear();
  result.clusterWarning.clear();
  // Each reading's partner ions in a whole spectrum weigh alike on all its candidates.
  std::vector<Candidate*> all;
  std::vector<double> partnerTerm;
  for (CandidateList& list : result.lists) {
    std::vector<PartnerIon> seen =
        partners_.Seen(list.adduct, query.mz, evidence.cluster, tolerance);
    const double term = model_.partnerIonBonus *
                        static_cast<double>(std::min(seen.size(), model_.partnerIonsCounted));
    list.partnerIons = seen.empty() ? std::string() : PartnerIonsText(list.adduct.text, seen);
    if (!seen.empty()) scoring.partnerIons.push_back(list.partnerIons);
    for (Candidate& c : list.candidates) {
      all.push_back(&c);
      partnerTerm.push_back(term);
    }
  }
  // The query's own cluster, when the peaks given are a whole spectrum.
  scoring.cluster = IsotopeClusterAt(evidence.cluster, query.mz, tolerance, ClusterCharge(query),
                                     isotopeSettings_.resolution);
  scoring.spectrumPeaks = evidence.cluster.size();
  const std::vector<IsotopePeak>& cluster = scoring.cluster;
  if (!cluster.empty()) {
    scoring.hints = ReadElementHints(cluster);
    result.elementHints = scoring.hints->text();
    scoring.clusterMz = MonoisotopicMz(cluster);
    scoring.clusterMismatch = MismatchedClusterMz(cluster, query.mz, tolerance).has_value();
    if (scoring.clusterMismatch)
      result.clusterWarning = ClusterMismatchText(scoring.clusterMz, query.mz);
  }
  // Peaks the measurement resolved more finely than the patterns are computed (an Orbitrap's
  // 15N or 34S peak beside the 13C one) are compared as one, as the patterns show them. The
  // merge takes usable peaks in ascending order: a cluster given whole may be neither.
  const std::vector<IsotopePeak> compared = CentroidPeaks(
      IntensityShares(cluster), isotopeSettings_.resolution, 1.0 / ClusterCharge(query));
  // A candidate the window lists is compared with the cluster whatever its m/z error: the
  // window's half-width pairs its lowest peak.
  IsotopeScoreSettings isotopeSettings = isotopeSettings_;
  const MzWindow window = ComputeMzWindow(query.mz, tolerance);
  isotopeSettings.monoisotopicWindow = (window.upper - window.lower) / 2;
  // With a cluster, the m/z and isotope terms are those of a routine or a precise instrument.
  IsotopeScoreSettings preciseSettings = isotopeSettings;
  preciseSettings.relativeIntensitySigma = model_.preciseIntensitySigma;
  preciseSettings.absoluteIntensitySigma = model_.preciseNoise;
  const bool mixed = !cluster.empty() && model_.preciseShare > 0;
  const double preciseNormalisation = mixed ? PreciseNormalisation(compared, model_) : 0.0;
  // The terms without fragments first: they choose the candidates whose fragments are explained.
  for (std::size_t k = 0; k < all.size(); ++k) {
    if (stop && stop->load(std::memory_order_relaxed)) return scoring;
    Candidate* c = all[k];
    double routine = MassErrorTerm(c->ppm, model_.accuracyPpm);
    double precise = MassErrorTerm(c->ppm, model_.preciseAccuracyPpm) + preciseNormalisation;
    c->isotopeScore.reset();
    c->score.reset();
    c->share.reset();
    c->fragments.reset();
    if (!cluster.empty()) {
      const IsotopePattern pattern = ComputeIsotopePattern(
          isotopeTable(), c->ion, c->charge,
          {.coverage = kDefaultCoverage, .resolution = isotopeSettings.resolution});
      if (!pattern.error.empty()) {
        if (scoring.unscored++ == 0) scoring.unscoredReason = pattern.error;
        continue;
      }
      c->isotopeScore =
          ScoreIsotopePattern(pattern.peaks, compared, c->charge, isotopeSettings).score;
      routine += model_.isotopeWeight * *c->isotopeScore;
      if (mixed) {
        precise += model_.isotopeWeight *
                   ScoreIsotopePattern(pattern.peaks, compared, c->charge, preciseSettings).score;
      }
    }
    c->score = (mixed ? MixInstruments(routine, precise, model_.preciseShare) : routine) +
               ChemistryPrior(*c, model_) + partnerTerm[k];
  }
  // Whether any candidate's pattern fits the cluster at all: a formula outside the window or
  // the box leaves the best of the rest with a high share and a poor fit.
  const Candidate* bestFit = nullptr;
  for (const Candidate* c : all) {
    if (c->isotopeScore && (!bestFit || *c->isotopeScore > *bestFit->isotopeScore)) bestFit = c;
  }
  if (bestFit && !scoring.clusterMismatch) {
    const double chance = ClusterFitChance(*bestFit->isotopeScore, compared.size());
    if (chance < model_.clusterFitLevel) {
      scoring.clusterUnfitted = true;
      result.clusterWarning = UnfittedClusterText(bestFit->formula.hillText(), chance);
    }
  }
  if (evidence.fragmentsGiven) {
    FragmentScorer fragments(table_, evidence.fragments, query.mz, model_, stop);
    // The best candidates by the other terms have their fragments explained; the others count
    // as explaining none, the least the fragment term can give, so none of them gains by it.
    std::vector<Candidate*> explained;
    for (Candidate* c : all) {
      if (c->score) explained.push_back(c);
    }
    if (explained.size() > model_.maxFragmentCandidates) {
      std::nth_element(
          explained.begin(),
          explained.begin() + static_cast<std::ptrdiff_t>(model_.maxFragmentCandidates),
          explained.end(),
          [](const Candidate* a, const Candidate* b) { return *a->score > *b->score; });
      for (std::size_t k = model_.maxFragmentCandidates; k < explained.size(); ++k) {
        explained[k]->fragments =
            FragmentEvidence{fragments.scoredPeaks(), {}, 0.0, fragments.leastScore()};
      }
      explained.resize(model_.maxFragmentCandidates);
      scoring.fragmentWorkCapped = true;
    }
    fragments.Score(explained, evidence.fragmentSearch);
    scoring.fragmentPeaks = fragments.scoredPeaks();
    scoring.peaksAbovePrecursor = fragments.peaksAbovePrecursor();
    scoring.fragmentWorkCapped = scoring.fragmentWorkCapped || fragments.capped();
    for (Candidate* c : all) {
      if (c->score && c->fragments) *c->score += c->fragments->score;
    }
  }
  // Shares: exp(score) normalised over the query, computed from the best so nothing overflows.
  double best = -INFINITY;
  for (const Candidate* c : all) {
    if (c->score) best = std::max(best, *c->score);
  }
  double total = 0.0;
  for (const Candidate* c : all) {
    if (c->score) total += std::exp(*c->score - best);
  }
  for (Candidate* c : all) {
    if (c->score) c->share = std::exp(*c->score - best) / total;
  }
  for (CandidateList& list : result.lists) {
    SortCandidates(list.candidates, sort);
    if (limit && list.candidates.size() > *limit) list.candidates.resize(*limit);
  }
  return scoring;
}

}  // namespace formivex
