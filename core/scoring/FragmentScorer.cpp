#include "scoring/FragmentScorer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "chemistry/Adduct.h"
#include "finder/ElementBox.h"
#include "finder/FormulaFinder.h"
#include "scoring/FragmentSearch.h"
#include "scoring/NeutralLosses.h"

namespace formivex {
namespace {

// 13C − 12C, u (AME 2020).
constexpr double kCarbon13Step = 1.0033548;

// One way to explain a peak: a fragment ion's counts over the box's symbols.
struct Explanation {
  std::vector<std::int32_t> counts;
  double mz = 0.0;
  double mass = 0.0;              ///< of the fragment's atoms, u
  std::int64_t twiceRdbTerm = 0;  ///< Σ n·(valence − 2)
  double heteroExcess = 0.0;      ///< N atoms beyond 0.5·C + 1 plus O atoms beyond C + 2
  bool hydrogenPoor = false;      ///< 2 C or more, H and halogens below 0.2·C
};

}  // namespace

FragmentScorer::FragmentScorer(const ElementTable& table, std::span<const IsotopePeak> peaks,
                               double queryMz, const ScoreModel& model,
                               const std::atomic<bool>* stop)
    : table_(table), model_(model), stop_(stop) {
  const double precursorWidth = FragmentHalfWidth(queryMz, model);
  std::vector<IsotopePeak> kept;
  for (const IsotopePeak& peak : peaks) {
    if (!(peak.intensity > 0.0) || !std::isfinite(peak.mz)) continue;
    if (peak.mz > queryMz + precursorWidth) {
      ++abovePrecursor_;
      continue;
    }
    if (std::abs(peak.mz - queryMz) <= precursorWidth) continue;  // the precursor itself
    kept.push_back(peak);
  }
  std::sort(kept.begin(), kept.end(),
            [](const IsotopePeak& a, const IsotopePeak& b) { return a.intensity > b.intensity; });
  // A peak 1.00336 u above a more intense one is most likely its 13C isotope peak, which no
  // fragment formula of monoisotopic masses explains: it says nothing of the candidates.
  // The peaks kept so far by m/z, so that each peak looks up only its window (n log n).
  if (model.skipIsotopePeaks) {
    std::vector<IsotopePeak> monoisotopic;
    std::multiset<double> parents;
    for (const IsotopePeak& peak : kept) {
      if (stop && stop->load(std::memory_order_relaxed)) break;
      const double width = FragmentHalfWidth(peak.mz, model);
      const double parent = peak.mz - kCarbon13Step;
      const auto near = parents.lower_bound(parent - width);
      const bool isotope = near != parents.end() && *near <= parent + width;
      if (isotope) continue;
      monoisotopic.push_back(peak);
      parents.insert(peak.mz);
    }
    kept = std::move(monoisotopic);
  }
  if (kept.size() > model.maxFragmentPeaks) {
    kept.resize(model.maxFragmentPeaks);
    capped_ = true;
  }
  if (kept.empty()) return;
  const double highest = kept.front().intensity;
  for (const IsotopePeak& peak : kept) {
    const double relative = peak.intensity / highest;
    if (relative < model.noiseShare) continue;
    peaks_.push_back({peak.mz, 100.0 * relative, std::pow(relative, model.intensityExponent)});
  }
  std::sort(peaks_.begin(), peaks_.end(), [](const Peak& a, const Peak& b) { return a.mz < b.mz; });
}

double FragmentScorer::leastScore() const {
  double least = 0.0;
  for (const Peak& peak : peaks_) least += peak.weight * model_.unexplainedCost;
  return least;
}

bool FragmentScorer::stopped() const { return stop_ && stop_->load(std::memory_order_relaxed); }

void FragmentScorer::Score(std::span<Candidate* const> candidates, const FragmentSearch* shared) {
  std::vector<int> charges;
  for (const Candidate* c : candidates) {
    if (std::find(charges.begin(), charges.end(), c->charge) == charges.end())
      charges.push_back(c->charge);
  }
  for (const int charge : charges) {
    std::vector<Candidate*> same;
    for (Candidate* c : candidates) {
      if (c->charge == charge) same.push_back(c);
    }
    scoreCharge(same, charge, shared);
  }
}

void FragmentScorer::scoreCharge(std::span<Candidate* const> candidates, int charge,
                                 const FragmentSearch* shared) {
  // Every fragment's charge is the precursor's; a neutral "ion" has no fragments to speak of.
  for (Candidate* c : candidates) {
    c->fragments = FragmentEvidence{};
    c->fragments->peaks = peaks_.size();
  }
  if (peaks_.empty() || charge == 0) return;

  // The box: every symbol of the candidates' ions, up to the largest count any of them holds.
  std::map<std::string, std::int32_t, std::less<>> largest;
  for (const Candidate* c : candidates) {
    for (const auto& [symbol, count] : c->ion.counts()) {
      if (count <= 0) continue;
      auto& n = largest[symbol];
      n = std::max(n, static_cast<std::int32_t>(std::min<std::int64_t>(count, kLargestRangeCount)));
    }
  }
  ElementBox box;
  std::vector<std::string> symbols;
  for (const auto& [symbol, count] : largest) {
    const CatalogueEntry* entry = table_.find(symbol);
    if (!entry || box.elements.size() == 14) continue;
    box.elements.push_back({*entry, 0, count});
    symbols.push_back(symbol);
  }
  if (box.elements.empty()) return;
  const std::size_t width = symbols.size();
  auto indexOf = [&](std::string_view symbol) -> int {
    const auto at =
        std::lower_bound(symbols.begin(), symbols.end(), symbol,
                         [](const std::string& s, std::string_view v) { return s < v; });
    return at != symbols.end() && *at == symbol ? static_cast<int>(at - symbols.begin()) : -1;
  };
  // What each symbol counts as in a fragment's element ratios, read once for all explanations.
  enum class Counted : std::size_t { Other, Carbon, Nitrogen, Oxygen, HydrogenLike };
  constexpr std::size_t kCountedKinds = 5;
  std::vector<std::int64_t> valenceTerm(width);
  std::vector<double> masses(width);
  std::vector<Counted> countedAs(width, Counted::Other);
  for (std::size_t i = 0; i < width; ++i) {
    valenceTerm[i] = box.elements[i].element.valence - 2;
    masses[i] = box.elements[i].element.exactMass;
    const std::string_view element = ElementOfSymbol(symbols[i]);
    if (element == "C") countedAs[i] = Counted::Carbon;
    if (element == "N") countedAs[i] = Counted::Nitrogen;
    if (element == "O") countedAs[i] = Counted::Oxygen;
    // Halogens stand where H would: a perfluoroalkyl fragment is not hydrogen-poor.
    if (element == "H" || element == "F" || element == "Cl" || element == "Br" || element == "I")
      countedAs[i] = Counted::HydrogenLike;
  }

  // The explanations of each peak, the closest first: from the batch's shared search when it
  // holds every symbol of these ions, bounded by their counts, else from a search of their own.
  const Adduct ionOfItself = FragmentIon(charge);
  std::optional<FormulaFinder> own;
  const FormulaFinder* finder = nullptr;
  const ManyWindowSearch* table = nullptr;
  std::vector<std::int32_t> ceilings;
  if (shared && shared->shared()) {
    const std::vector<std::string>& sharedSymbols = shared->symbols();
    ceilings.assign(sharedSymbols.size(), 0);
    std::size_t held = 0;
    for (std::size_t k = 0; k < sharedSymbols.size(); ++k) {
      if (const auto found = largest.find(sharedSymbols[k]); found != largest.end()) {
        ceilings[k] = found->second;
        ++held;
      }
    }
    if (held == width) {
      finder = &shared->finder();
      table = shared->shared();
    }
  }
  if (!finder) {
    own.emplace(std::move(box), FragmentFindSettings(model_));
    finder = &*own;
    ceilings.clear();
  }
  std::vector<std::vector<Explanation>> explanations(peaks_.size());
  for (std::size_t p = 0; p < peaks_.size(); ++p) {
    auto keep = [&](const CandidateView& v) {
      Explanation e;
      e.counts.assign(width, 0);
      for (const auto& [symbol, n] : v.formula) {
        const int i = indexOf(symbol);
        if (i >= 0) e.counts[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(n);
      }
      e.mz = v.mz;
      e.mass = v.mass;
      std::array<double, kCountedKinds> atoms{};
      for (std::size_t i = 0; i < width; ++i) {
        e.twiceRdbTerm += e.counts[i] * valenceTerm[i];
        atoms[static_cast<std::size_t>(countedAs[i])] += e.counts[i];
      }
      const double carbon = atoms[static_cast<std::size_t>(Counted::Carbon)];
      const double nitrogen = atoms[static_cast<std::size_t>(Counted::Nitrogen)];
      const double oxygen = atoms[static_cast<std::size_t>(Counted::Oxygen)];
      const double hydrogen = atoms[static_cast<std::size_t>(Counted::HydrogenLike)];
      e.heteroExcess =
          std::max(0.0, nitrogen - (0.5 * carbon + 1)) + std::max(0.0, oxygen - (carbon + 2));
      e.hydrogenPoor = carbon >= 2 && hydrogen < 0.2 * carbon;
      explanations[p].push_back(std::move(e));
    };
    if (stopped()) return;
    finder->ForEachCandidateView(peaks_[p].mz, ionOfItself, table, keep, stop_,
                                 ceilings.empty() ? nullptr : &ceilings);
    if (explanations[p].size() >= model_.maxExplanations) capped_ = true;
  }

  // The common losses by their masses, to test only the few losses that can be one.
  std::vector<double> lossMasses;
  for (const NeutralLoss& loss : CommonNeutralLosses()) {
    if (const ParsedFormula f = ParseFormula(loss.formula); f.formula) {
      double mass = 0.0;
      bool known = true;
      for (const auto& [symbol, n] : f.formula->counts()) {
        const CatalogueEntry* entry = table_.find(symbol);
        if (!entry) known = false;
        if (entry) mass += entry->exactMass * static_cast<double>(n);
      }
      if (known) lossMasses.push_back(mass);
    }
  }

  std::vector<std::int32_t> ion(width);
  for (Candidate* c : candidates) {
    if (stopped()) return;
    std::fill(ion.begin(), ion.end(), 0);
    bool fits = true;
    for (const auto& [symbol, count] : c->ion.counts()) {
      const int i = indexOf(symbol);
      if (i < 0) {
        if (count > 0) fits = false;
        continue;
      }
      ion[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(count);
    }
    std::int64_t ionTwiceRdbTerm = 0;
    double ionMass = 0.0;
    for (std::size_t i = 0; i < width; ++i) {
      ionTwiceRdbTerm += ion[i] * valenceTerm[i];
      ionMass += ion[i] * masses[i];
    }
    // An even-electron ion seldom loses a radical (the even-electron rule); a radical ion
    // ([M]+., EI-like) loses radicals and molecules alike (McLafferty and Tureček,
    // Interpretation of Mass Spectra, 1993, ch. 4): its fragments pay no parity cost.
    const bool radicalIon = (2 + ionTwiceRdbTerm) % 2 == 0;
    FragmentEvidence& evidence = *c->fragments;
    double score = 0.0, explainedIntensity = 0.0, totalIntensity = 0.0;
    // Over the explained peaks: their weight, and how many parts of the ion lie within a
    // peak's tolerance (the chosen one and any others).
    double explainedWeight = 0.0, partsWithin = 0.0;
    std::size_t explainedPeaks = 0;
    std::vector<std::pair<std::size_t, const Explanation*>> chosenOf;
    for (std::size_t p = 0; p < peaks_.size(); ++p) {
      const Peak& peak = peaks_[p];
      totalIntensity += peak.intensity;
      double best = model_.unexplainedCost;
      const Explanation* chosen = nullptr;
      std::size_t parts = 0;
      for (const Explanation& e : explanations[p]) {
        if (!fits) break;
        bool part = true, whole = true;
        for (std::size_t i = 0; i < width && part; ++i) {
          part = e.counts[i] <= ion[i];
          whole = whole && e.counts[i] == ion[i];
        }
        if (!part || whole) continue;
        ++parts;
        const double error = (peak.mz - e.mz) / FragmentHalfWidth(peak.mz, model_);
        double value = model_.explainedGain - model_.fragmentErrorWeight * error * error;
        const std::int64_t lossTwiceRdb = 2 + ionTwiceRdbTerm - e.twiceRdbTerm;
        if (lossTwiceRdb < 0) value += model_.impossibleLossPenalty;
        // A fragment ion of whole-number RDB has an odd number of electrons.
        if (!radicalIon && (2 + e.twiceRdbTerm) % 2 == 0) value += model_.radicalFragmentPenalty;
        value += model_.fragmentExcessPenalty * e.heteroExcess;
        if (e.hydrogenPoor) value += model_.hydrogenPoorFragmentPenalty;
        const double lossMass = ionMass - e.mass;
        for (const double known : lossMasses) {
          if (std::abs(known - lossMass) > 1e-3) continue;
          Formula loss;
          for (std::size_t i = 0; i < width; ++i) {
            if (ion[i] != e.counts[i]) loss.add(symbols[i], ion[i] - e.counts[i]);
          }
          if (IsCommonNeutralLoss(loss)) value += model_.commonLossBonus;
          break;
        }
        if (value > best || (!chosen && value == best)) {
          best = value;
          chosen = &e;
        }
      }
      score += peak.weight * best;
      if (!chosen) continue;
      explainedWeight += peak.weight;
      partsWithin += static_cast<double>(parts);
      ++explainedPeaks;
      chosenOf.emplace_back(p, chosen);
      explainedIntensity += peak.intensity;
      ExplainedPeak& out = evidence.explained.emplace_back();
      out.mz = peak.mz;
      out.intensity = peak.intensity;
      for (std::size_t i = 0; i < width; ++i) {
        if (chosen->counts[i]) out.fragment.add(symbols[i], chosen->counts[i]);
        if (ion[i] != chosen->counts[i]) out.loss.add(symbols[i], ion[i] - chosen->counts[i]);
      }
      out.ppm = (peak.mz - chosen->mz) / chosen->mz * 1e6;
      out.mDa = (peak.mz - chosen->mz) * 1e3;
    }
    // Fragments that follow from a larger fragment by a common loss: the steps of a
    // fragmentation tree beyond its first edges.
    for (std::size_t b = 0; b < chosenOf.size() && model_.treeLossBonus != 0.0; ++b) {
      const auto& [smaller, f] = chosenOf[b];
      for (std::size_t a = b + 1; a < chosenOf.size(); ++a) {
        const Explanation* g = chosenOf[a].second;
        const double lossMass = g->mass - f->mass;
        if (std::none_of(lossMasses.begin(), lossMasses.end(),
                         [&](double known) { return std::abs(known - lossMass) <= 1e-3; }))
          continue;
        Formula loss;
        bool part = true;
        for (std::size_t i = 0; i < width && part; ++i) {
          part = g->counts[i] >= f->counts[i];
          if (g->counts[i] != f->counts[i]) loss.add(symbols[i], g->counts[i] - f->counts[i]);
        }
        if (part && IsCommonNeutralLoss(loss)) {
          score += model_.treeLossBonus * peaks_[smaller].weight;
          break;
        }
      }
    }
    // The explanations' worth against chance: a candidate with many parts within each peak's
    // tolerance would explain peaks at random too.
    if (explainedPeaks > 0) {
      score -= model_.chanceWeight * explainedWeight *
               std::log(partsWithin / static_cast<double>(explainedPeaks));
    }
    evidence.score = score;
    evidence.explainedIntensity = totalIntensity > 0.0 ? explainedIntensity / totalIntensity : 0.0;
  }
}

}  // namespace formivex
