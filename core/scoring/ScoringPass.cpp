#include "scoring/ScoringPass.h"

#include <algorithm>
#include <cmath>

#include "chemistry/ElementTable.h"
#include "isotopes/MeasuredPeaks.h"
#include "scoring/ChemistryPrior.h"
#include "scoring/ClusterFit.h"
#include "scoring/ClusterInSpectrum.h"
#include "scoring/ClusterMismatch.h"
#include "scoring/InstrumentMixture.h"
#include "scoring/IonTypePrior.h"

namespace formivex {
namespace {

// The temperature the shares are taken at; 1 where the model's is not above 0.
double ShareTemperature(const ScoreModel& model) {
  return model.shareTemperature > 0 ? model.shareTemperature : 1.0;
}

// Worst on top: the lowest score without fragments, the latest arrival among equals.
bool Better(double a, std::uint64_t aOrder, double b, std::uint64_t bOrder) {
  return a > b || (a == b && aOrder < bOrder);
}

}  // namespace

ScoringPass::ScoringPass(const QueryScorer& scorer, const FindQuery& query,
                         const QueryEvidence& evidence, const Tolerance& tolerance,
                         std::optional<std::size_t> keep, const std::atomic<bool>* stop)
    : scorer_(scorer),
      model_(scorer.model()),
      query_(query),
      evidence_(evidence),
      tolerance_(tolerance) {
  if (keep) keep_ = std::max(*keep, model_.maxFragmentCandidates);
  // The query's own cluster, when the peaks given are a whole spectrum.
  const Resolution& resolution = scorer.isotopeSettings().resolution;
  scoring_.cluster =
      IsotopeClusterAt(evidence.cluster, query.mz, tolerance, ClusterCharge(query), resolution);
  scoring_.spectrumPeaks = evidence.cluster.size();
  const std::vector<IsotopePeak>& cluster = scoring_.cluster;
  if (!cluster.empty()) {
    scoring_.hints = ReadElementHints(cluster);
    scoring_.clusterMz = MonoisotopicMz(cluster);
    scoring_.clusterMismatch = MismatchedClusterMz(cluster, query.mz, tolerance).has_value();
  }
  // Peaks the measurement resolved more finely than the patterns are computed (an Orbitrap's
  // 15N or 34S peak beside the 13C one) are compared as one, as the patterns show them. The
  // merge takes usable peaks in ascending order: a cluster given whole may be neither.
  compared_ = CentroidPeaks(IntensityShares(cluster), resolution, 1.0 / ClusterCharge(query));
  // A candidate the window lists is compared with the cluster whatever its m/z error: the
  // window's half-width pairs its lowest peak.
  isotopeSettings_ = scorer.isotopeSettings();
  const MzWindow window = ComputeMzWindow(query.mz, tolerance);
  isotopeSettings_.monoisotopicWindow = (window.upper - window.lower) / 2;
  // With a cluster, the m/z and isotope terms are those of a routine or a precise instrument.
  preciseSettings_ = isotopeSettings_;
  preciseSettings_.relativeIntensitySigma = model_.preciseIntensitySigma;
  preciseSettings_.absoluteIntensitySigma = model_.preciseNoise;
  mixed_ = !cluster.empty() && model_.preciseShare > 0;
  preciseNormalisation_ = mixed_ ? PreciseNormalisation(compared_, model_) : 0.0;
  if (evidence.fragmentsGiven) {
    fragments_.emplace(scorer.table(), evidence.fragments, query.mz, model_, stop);
    diagnostics_.emplace(scorer.table(), evidence.fragments, query.mz, model_);
  }
}

void ScoringPass::BeginList(const Adduct& adduct) {
  // Each reading's partner ions in a whole spectrum weigh alike on all its candidates.
  const std::vector<PartnerIon> seen =
      scorer_.partners().Seen(adduct, query_.mz, evidence_.cluster, tolerance_);
  double term = model_.partnerIonBonus *
                static_cast<double>(std::min(seen.size(), model_.partnerIonsCounted));
  // How common the reading is counts only where readings compete.
  if (query_.adducts.size() > 1) {
    term += IonTypePrior(adduct, model_) +
            IonTypeEvidence(adduct, evidence_.fragments, query_.mz, model_);
  }
  adducts_.push_back(adduct);
  partnerTexts_.push_back(seen.empty() ? std::string() : PartnerIonsText(adduct.text, seen));
  listTerms_.push_back(term);
  folded_.emplace_back();
}

void ScoringPass::AbandonList() {
  if (adducts_.empty()) return;
  const std::size_t list = adducts_.size() - 1;
  std::erase_if(held_, [list](const Held& h) { return h.list == list; });
  if (keep_ && held_.size() >= *keep_) {
    std::make_heap(held_.begin(), held_.end(), [](const Held& a, const Held& b) {
      return Better(a.before, a.order, b.before, b.order);
    });
  }
  folded_[list] = {};
}

void ScoringPass::Fold(double before, std::size_t list) {
  if (!std::isfinite(before)) return;
  Folded& f = folded_[list];
  const double t = ShareTemperature(model_);
  if (before > f.top) {
    f.sum = f.sum * std::exp((f.top - before) / t) + 1.0;
    f.top = before;
  } else {
    f.sum += std::exp((before - f.top) / t);
  }
}

template <typename IonOf, typename TextOf>
ScoringPass::Before ScoringPass::TermsOf(double ppm, int charge, double prior, const IonOf& ion,
                                         const TextOf& text) {
  ++seen_;
  Before b;
  double routine = MassErrorTerm(ppm, model_.accuracyPpm);
  double precise = MassErrorTerm(ppm, model_.preciseAccuracyPpm) + preciseNormalisation_;
  if (!scoring_.cluster.empty()) {
    const IsotopePattern pattern = ComputeIsotopePattern(
        scorer_.isotopeTable(), ion(), charge,
        {.coverage = kDefaultCoverage, .resolution = isotopeSettings_.resolution});
    if (!pattern.error.empty()) {
      if (scoring_.unscored++ == 0) scoring_.unscoredReason = pattern.error;
      return b;
    }
    b.isotope = ScoreIsotopePattern(pattern.peaks, compared_, charge, isotopeSettings_).score;
    routine += model_.isotopeWeight * *b.isotope;
    if (mixed_) {
      precise += model_.isotopeWeight *
                 ScoreIsotopePattern(pattern.peaks, compared_, charge, preciseSettings_).score;
    }
    if (!bestFit_ || *b.isotope > *bestFit_) {
      bestFit_ = b.isotope;
      bestFitFormula_ = text();
    }
  }
  const std::size_t list = adducts_.size() - 1;
  b.score = (mixed_ ? MixInstruments(routine, precise, model_.preciseShare) : routine) + prior +
            listTerms_[list];
  return b;
}

template <typename Make>
void ScoringPass::Consider(const Before& b, const Make& make) {
  const std::size_t list = adducts_.size() - 1;
  const double before = b.score.value_or(-HUGE_VAL);
  const std::uint64_t order = arrivals_++;
  auto worse = [](const Held& x, const Held& y) {
    return Better(x.before, x.order, y.before, y.order);
  };
  auto held = [&] {
    Held h{make(), list, order, before};
    h.candidate.isotopeScore = b.isotope;
    h.candidate.score = b.score;
    h.candidate.share.reset();
    h.candidate.fragments.reset();
    return h;
  };
  if (!keep_ || held_.size() < *keep_) {
    held_.push_back(held());
    if (keep_ && held_.size() == *keep_) std::make_heap(held_.begin(), held_.end(), worse);
    return;
  }
  // Full: the newcomer replaces the worst held one when it is better, else is left out.
  if (Better(before, order, held_.front().before, held_.front().order)) {
    std::pop_heap(held_.begin(), held_.end(), worse);
    Fold(held_.back().before, held_.back().list);
    held_.back() = held();
    std::push_heap(held_.begin(), held_.end(), worse);
  } else {
    Fold(before, list);
  }
}

template <typename Counts>
double ScoringPass::UnprovenTerm(const Counts& formula) const {
  if (unproven_.empty()) return 0.0;  // every candidate passes here: most boxes have none
  for (const auto& [symbol, count] : formula) {
    if (count <= 0) continue;
    const std::string_view element = ElementOfSymbol(symbol);
    for (const std::string& unproven : unproven_) {
      if (element == unproven) return model_.unprovenElementPenalty;
    }
  }
  return 0.0;
}

void ScoringPass::Add(Candidate candidate) {
  if (adducts_.empty()) {
    Adduct reading;
    reading.text = candidate.adduct;
    reading.charge = candidate.charge;
    BeginList(reading);
  }
  const double prior = ChemistryPrior(candidate, model_) +
                       UnprovenTerm(candidate.formula.counts()) +
                       (diagnostics_ ? diagnostics_->Score(candidate.ion, candidate.charge) : 0.0);
  const Before b = TermsOf(
      candidate.ppm, candidate.charge, prior, [&]() -> const Formula& { return candidate.ion; },
      [&] { return candidate.formula.hillText(); });
  Consider(b, [&] { return std::move(candidate); });
}

void ScoringPass::Add(const CandidateView& candidate, const Adduct& adduct) {
  if (adducts_.empty()) BeginList(adduct);
  const double prior = ChemistryPrior(candidate, model_) + UnprovenTerm(candidate.formula) +
                       (diagnostics_ ? diagnostics_->Score(candidate.ion, candidate.charge) : 0.0);
  const Before b = TermsOf(
      candidate.ppm, candidate.charge, prior,
      [&] {
        Formula::Counts pairs(candidate.ion.begin(), candidate.ion.end());
        return Formula::FromCounts(std::move(pairs));
      },
      [&] {
        std::string text;
        AppendHillText(text, candidate.formula);
        return text;
      });
  Consider(b, [&] { return BuildCandidate(candidate, adduct); });
}

void ScoringPass::SayOfCluster(QueryScoring& scoring, QueryResult& result) const {
  result.elementHints = scoring.hints ? scoring.hints->text() : std::string();
  result.clusterWarning.clear();
  if (scoring.clusterMismatch)
    result.clusterWarning = ClusterMismatchText(scoring.clusterMz, query_.mz);
  // Whether any candidate's pattern fits the cluster at all: a formula outside the window or
  // the box leaves the best of the rest with a high share and a poor fit.
  if (bestFit_ && !scoring.clusterMismatch) {
    const double chance = ClusterFitChance(*bestFit_, compared_.size());
    if (chance < model_.clusterFitLevel) {
      scoring.clusterUnfitted = true;
      result.clusterWarning = UnfittedClusterText(bestFitFormula_, chance);
    }
  }
}

ScoringPass::Folded ScoringPass::FoldedOfAll() const {
  Folded all;
  for (const Folded& f : folded_) all.top = std::max(all.top, f.top);
  for (const Folded& f : folded_) {
    if (f.sum > 0) all.sum += f.sum * std::exp((f.top - all.top) / ShareTemperature(model_));
  }
  return all;
}

void ScoringPass::ExplainFragments(QueryScoring& scoring, bool leftOut) {
  // The best candidates by the other terms have their fragments explained; the others count
  // as explaining none, the least the fragment term can give, so none of them gains by it.
  std::vector<Candidate*> explained;
  for (Held& h : held_) {
    if (h.candidate.score) explained.push_back(&h.candidate);
  }
  scoring.fragmentWorkCapped = explained.size() > model_.maxFragmentCandidates || leftOut;
  if (explained.size() > model_.maxFragmentCandidates) {
    std::stable_sort(explained.begin(), explained.end(),
                     [](const Candidate* a, const Candidate* b) { return *a->score > *b->score; });
    for (std::size_t k = model_.maxFragmentCandidates; k < explained.size(); ++k) {
      explained[k]->fragments =
          FragmentEvidence{fragments_->scoredPeaks(), {}, 0.0, fragments_->leastScore()};
    }
    explained.resize(model_.maxFragmentCandidates);
  }
  fragments_->Score(explained, evidence_.fragmentSearch);
  scoring.fragmentPeaks = fragments_->scoredPeaks();
  scoring.peaksAbovePrecursor = fragments_->peaksAbovePrecursor();
  scoring.fragmentWorkCapped = scoring.fragmentWorkCapped || fragments_->capped();
  for (Held& h : held_) {
    Candidate& c = h.candidate;
    if (c.score && c.fragments) *c.score += c.fragments->score;
  }
}

void ScoringPass::SetShares(const Folded& leftOut) {
  // exp(score / T) normalised over every candidate seen, from the best so nothing overflows;
  // the left-out ones with the least fragment term, and "none of these" with MS/MS peaks.
  const double t = ShareTemperature(model_);
  const double leftOutTop = leftOut.top + (fragments_ ? fragments_->leastScore() : 0.0);
  const bool outside = fragments_ && model_.outsideScore > -1e8;
  double best = -HUGE_VAL;
  for (const Held& h : held_) {
    if (h.candidate.score) best = std::max(best, *h.candidate.score);
  }
  if (leftOut.sum > 0) best = std::max(best, leftOutTop);
  if (outside) best = std::max(best, model_.outsideScore);
  double total = 0.0;
  for (const Held& h : held_) {
    if (h.candidate.score) total += std::exp((*h.candidate.score - best) / t);
  }
  if (leftOut.sum > 0) total += leftOut.sum * std::exp((leftOutTop - best) / t);
  if (outside) total += std::exp((model_.outsideScore - best) / t);
  for (Held& h : held_) {
    Candidate& c = h.candidate;
    if (c.score) c.share = std::exp((*c.score - best) / t) / total;
  }
}

void ScoringPass::WriteLists(QueryResult& result, SortKey sort, std::optional<std::size_t> limit,
                             bool oneRanking, const std::vector<bool>& overflowed) {
  result.lists.clear();
  auto take = [&](std::size_t list) {
    std::vector<Candidate> candidates;
    for (Held& h : held_) {
      if (h.list == list) candidates.push_back(std::move(h.candidate));
    }
    return candidates;
  };
  auto finish = [&](CandidateList& list) {
    SortCandidates(list.candidates, sort);
    if (limit && list.candidates.size() > *limit) list.candidates.resize(*limit);
  };
  const std::size_t readings = adducts_.size();
  auto overflowedAt = [&](std::size_t k) { return k < overflowed.size() && overflowed[k]; };
  if (oneRanking && readings > 1) {
    // One list of every reading's candidates, in the readings' order before it is sorted.
    CandidateList& all = result.lists.emplace_back(CandidateList{adducts_.front(), {}});
    for (std::size_t k = 0; k < readings; ++k) {
      std::vector<Candidate> own = take(k);
      all.candidates.insert(all.candidates.end(), std::make_move_iterator(own.begin()),
                            std::make_move_iterator(own.end()));
      all.overflowed = all.overflowed || overflowedAt(k);
      if (partnerTexts_[k].empty()) continue;
      if (!all.partnerIons.empty()) all.partnerIons += "; ";
      all.partnerIons += partnerTexts_[k];
    }
    finish(all);
    return;
  }
  for (std::size_t k = 0; k < readings; ++k) {
    CandidateList& list = result.lists.emplace_back(CandidateList{adducts_[k], take(k)});
    list.overflowed = overflowedAt(k);
    list.partnerIons = partnerTexts_[k];
    finish(list);
  }
}

QueryScoring ScoringPass::Finish(QueryResult& result, SortKey sort,
                                 std::optional<std::size_t> limit, bool oneRanking,
                                 const std::vector<bool>& overflowed) {
  QueryScoring scoring = std::move(scoring_);
  SayOfCluster(scoring, result);
  for (const std::string& text : partnerTexts_) {
    if (!text.empty()) scoring.partnerIons.push_back(text);
  }
  const Folded leftOut = FoldedOfAll();
  // Back in the finder's order, so that ties keep it.
  std::sort(held_.begin(), held_.end(),
            [](const Held& a, const Held& b) { return a.order < b.order; });
  if (fragments_) ExplainFragments(scoring, leftOut.sum > 0);
  SetShares(leftOut);
  WriteLists(result, sort, limit, oneRanking, overflowed);
  return scoring;
}

}  // namespace formivex
