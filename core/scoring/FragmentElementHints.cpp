#include "scoring/FragmentElementHints.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "chemistry/ElementTable.h"

namespace formivex {
namespace {

// Monoisotopic masses (u) of the losses and ions, from the atoms' (AME 2020 via IUPAC) and the
// electron's (CODATA 2018) masses.
constexpr double kHCl = 35.97668, kHBr = 79.92616, kHF = 20.00623, kHI = 127.91230;
constexpr double kClAtom = 34.96885, kBrAtom = 78.91834, kIAtom = 126.90447;
constexpr double kChloride = 34.96940, kBromide = 78.91883, kBromide81 = 80.91678;
constexpr double kIodide = 126.90502, kFluoride = 18.99895;
constexpr double kChlorineStep = 1.99705;  // 37Cl − 35Cl
constexpr double kBromineStep = 1.99795;   // 81Br − 79Br

// A loss or an ion matches within the wider of these (the fragment scorer's defaults); two
// peaks of one spectrum 2 u apart within the tighter pair tolerance (their errors largely
// cancel: the pairs of real chlorinated fragments lie within 0.5 mDa).
constexpr double kPpm = 10.0, kMda = 2.0;
constexpr double kPairPpm = 5.0, kPairMda = 1.5;
// Peaks below these shares of the most intense are noise for the ions and losses, and too small
// a fragment to read its isotope pair from.
constexpr double kNoiseShare = 0.01;
constexpr double kPairShare = 0.02;
// An HCl loss between two fragments counts from a fragment of at least this share: between
// small peaks, chance differences of 36 u within 1 mDa turned up on the fit half (HBr and HI,
// with their large negative mass defects, have far fewer look-alikes; at most 2 points).
constexpr double kLossShare = 0.05;
// Organic ions lie about 0.0005 u per u above their nominal mass; below -0.00005·m lies nothing
// of C, H, N, O, P, S on the fit half (the lowest, a sulfonated coumarin, -0.000012·m).
constexpr double kOrganicDefect = 0.0005;
constexpr double kHalogenDefect = -0.00005;
constexpr int kHintPoints = 2;

enum Halogen : std::size_t { kCl, kBr, kF, kI, kHalogens };
constexpr std::array<std::string_view, kHalogens> kSymbol = {"Cl", "Br", "F", "I"};
// The chemist's ranges: a compound with the halogen holds at most this many, as a rule.
constexpr std::array<int, kHalogens> kUsualMax = {5, 3, 10, 3};
// The mass defect of one atom (u), for the count a very low precursor m/z needs.
constexpr std::array<double, kHalogens> kAtomDefect = {-0.0311, -0.0817, -0.0016, -0.0955};

double Tolerance(double mz, double ppm, double mDa) {
  return std::max(mz * ppm * 1e-6, mDa * 1e-3);
}

// Between the two halogens' steps, wide enough for either.
constexpr double kHalogenStep = (kChlorineStep + kBromineStep) / 2;
double PairTolerance(double mz) {
  return Tolerance(mz, kPairPpm, kPairMda) + (kBromineStep - kChlorineStep) / 2;
}

// The halogens an M+2 / M ratio (and M+4 / M, when it can be trusted) shows: Cl1 0.32, Cl2
// 0.64; about 1: Br1 (no M+4) or Cl3 (M+4 0.31); Br1Cl1 1.29; Br2 1.95. Counts, 0: none.
struct HalogenPattern {
  int chlorine = 0;
  int bromine = 0;
};
HalogenPattern Classify(double r2, std::optional<double> r4) {
  if (r2 >= 0.2 && r2 < 0.45) return {1, 0};
  if (r2 >= 0.45 && r2 < 0.8) return {2, 0};
  if (r2 >= 0.8 && r2 < 1.2) {
    if (!r4) return {3, 1};
    return *r4 >= 0.15 ? HalogenPattern{3, 0} : HalogenPattern{0, 1};
  }
  if (r2 >= 1.2 && r2 < 1.6) return {1, 1};
  if (r2 >= 1.6 && r2 <= 2.4) return {0, 2};
  return {};
}

// The most intense peak within `tol` of `mz` in peaks sorted by m/z; null when none.
const IsotopePeak* Near(std::span<const IsotopePeak> sorted, double mz, double tol) {
  auto it = std::lower_bound(sorted.begin(), sorted.end(), mz - tol,
                             [](const IsotopePeak& p, double v) { return p.mz < v; });
  const IsotopePeak* best = nullptr;
  for (; it != sorted.end() && it->mz <= mz + tol; ++it) {
    if (!best || it->intensity > best->intensity) best = &*it;
  }
  return best;
}

struct Tally {
  std::array<int, kHalogens> points{};
  std::array<bool, kHalogens> counted{};  ///< by the precursor's own M+2
  std::array<int, kHalogens> maxCount{};
  std::array<std::vector<std::string>, kHalogens> said;
  void Add(Halogen h, int n, std::string why) {
    points[h] += n;
    if (std::find(said[h].begin(), said[h].end(), why) == said[h].end())
      said[h].push_back(std::move(why));
  }
};

// The halogens the peaks 2 and 4 u above `mono` show, each only where the M+2 peak lies at its
// own step (37Cl 1.99705, 81Br 1.99795 u: 0.9 mDa apart); the M+4 is read when `m4Trusted`.
HalogenPattern PatternAbove(std::span<const IsotopePeak> sorted, const IsotopePeak& mono,
                            bool m4Trusted) {
  HalogenPattern out;
  const double tol = Tolerance(mono.mz, kPairPpm, kPairMda);
  for (const double step : {kChlorineStep, kBromineStep}) {
    const IsotopePeak* m2 = Near(sorted, mono.mz + step, tol);
    if (!m2) continue;
    const IsotopePeak* m4 = Near(sorted, mono.mz + 2 * step, tol);
    std::optional<double> r4;
    if (m4Trusted) r4 = m4 ? m4->intensity / mono.intensity : 0.0;
    const HalogenPattern pattern = Classify(m2->intensity / mono.intensity, r4);
    if (step == kChlorineStep)
      out.chlorine = pattern.chlorine;
    else
      out.bromine = pattern.bromine;
  }
  return out;
}

}  // namespace

std::string FragmentHints::text() const {
  std::string out = hints.text();
  if (out.empty()) return out;
  std::string why;
  for (const std::string& line : evidence) {
    if (!why.empty()) why += "; ";
    why += line;
  }
  return why.empty() ? out : out + " (" + why + ")";
}

FragmentHints ReadFragmentElementHints(std::span<const IsotopePeak> peaks, double precursorMz,
                                       int charge) {
  FragmentHints result;
  if (peaks.empty() || !(precursorMz > 0.0) || !std::isfinite(precursorMz)) return result;
  std::vector<IsotopePeak> sorted;
  sorted.reserve(peaks.size());
  double top = 0.0;
  for (const IsotopePeak& p : peaks) {
    if (!std::isfinite(p.mz) || !std::isfinite(p.intensity) || !(p.intensity > 0.0)) continue;
    sorted.push_back(p);
    top = std::max(top, p.intensity);
  }
  if (sorted.empty()) return result;
  std::sort(sorted.begin(), sorted.end(),
            [](const IsotopePeak& a, const IsotopePeak& b) { return a.mz < b.mz; });
  const std::span<const IsotopePeak> all(sorted);
  auto seen = [&](double mz, double share) {
    const IsotopePeak* p = Near(all, mz, Tolerance(mz, kPpm, kMda));
    return p && p->intensity >= share * top;
  };

  Tally tally;
  // The precursor's own M+2 peak, when the isolation window let it through (its M+4 it may
  // cut): 13C2 lies 9.7 mDa above the halogens' step, so only they match it.
  // Fragments show isotope pairs only when the window passed the precursor's heavier
  // isotopologues: with the precursor there and its M+2 not, pairs are chance.
  bool pairsPossible = true;
  const double precursorTol = Tolerance(precursorMz, kPpm, kMda);
  if (const IsotopePeak* mono = Near(all, precursorMz, precursorTol)) {
    pairsPossible = Near(all, mono->mz + kHalogenStep, PairTolerance(mono->mz)) != nullptr;
    {
      const HalogenPattern pattern = PatternAbove(all, *mono, false);
      for (const auto& [h, count] : {std::pair{kCl, pattern.chlorine}, {kBr, pattern.bromine}}) {
        if (count == 0) continue;
        tally.Add(h, kHintPoints, "the precursor's M+2 peak");
        tally.counted[h] = true;
        tally.maxCount[h] = std::max(tally.maxCount[h], count + 1);
      }
    }
  }

  // Losses from the precursor, measured or not: the peak the loss leaves is what counts.
  const struct {
    Halogen h;
    double mass;
    const char* what;
  } losses[] = {{kCl, kHCl, "HCl"},   {kBr, kHBr, "HBr"},   {kF, kHF, "HF"},  {kI, kHI, "HI"},
                {kCl, kClAtom, "Cl"}, {kBr, kBrAtom, "Br"}, {kI, kIAtom, "I"}};
  for (const auto& loss : losses) {
    if (seen(precursorMz - loss.mass, kNoiseShare))
      tally.Add(loss.h, kHintPoints, std::string(loss.what) + " lost from the precursor");
  }

  if (charge < 0) {
    const struct {
      Halogen h;
      double mz;
      const char* what;
    } ions[] = {{kCl, kChloride, "Cl- ion"},
                {kBr, kBromide, "Br- ion"},
                {kBr, kBromide81, "Br- ion"},
                {kI, kIodide, "I- ion"},
                {kF, kFluoride, "F- ion"}};
    for (const auto& ion : ions) {
      if (seen(ion.mz, kNoiseShare)) tally.Add(ion.h, kHintPoints, ion.what);
    }
  }

  // Fragments: their isotope pairs and the losses between them.
  std::array<int, kHalogens> pairPoints{}, lossPoints{};
  const std::array<int, kHalogens> lossCap = {2, 2, 0, 2};
  for (const IsotopePeak& p : sorted) {
    if (p.intensity < kPairShare * top || p.mz > precursorMz - 0.5) continue;
    // A peak 2 u above a larger one is that one's isotope peak, not a pair's first.
    const IsotopePeak* below = Near(all, p.mz - kHalogenStep, PairTolerance(p.mz));
    const bool isotopePeak = below && below->intensity >= 0.3 * p.intensity;
    const bool pairPossible = pairsPossible && !isotopePeak;
    if (pairPossible) {
      const HalogenPattern pattern = PatternAbove(all, p, true);
      if (pattern.chlorine > 0 && pairPoints[kCl] < 2) {
        ++pairPoints[kCl];
        tally.Add(kCl, 1, "37Cl isotope pairs among the fragments");
      }
      if (pattern.bromine > 0 && pairPoints[kBr] < 2) {
        ++pairPoints[kBr];
        tally.Add(kBr, 1, "81Br isotope pairs among the fragments");
      }
    }
    for (const auto& loss : losses) {
      if (lossPoints[loss.h] >= lossCap[loss.h] || loss.mass == kClAtom || loss.mass == kBrAtom ||
          loss.mass == kIAtom)
        continue;
      const double from = loss.h == kCl ? kLossShare : kNoiseShare;
      if (p.intensity >= from * top && seen(p.mz - loss.mass, kNoiseShare)) {
        ++lossPoints[loss.h];
        tally.Add(loss.h, 1, std::string(loss.what) + " lost between fragments");
      }
    }
  }

  // The precursor's mass defect: below what C, H, N, O, P and S reach.
  const double defect = precursorMz - std::round(precursorMz * (1.0 - kOrganicDefect));
  // Cl and Br are hinted so (iodine shows itself by its losses and its ion); each hinted
  // halogen's range reaches the count that defect needs of it alone (tetraiodo compounds).
  if (defect < kHalogenDefect * precursorMz) {
    tally.Add(kCl, kHintPoints, "the precursor's low mass defect");
    tally.Add(kBr, kHintPoints, "the precursor's low mass defect");
    for (std::size_t h = 0; h < kHalogens; ++h) {
      const int needed = static_cast<int>(std::ceil(defect / kAtomDefect[h])) + 1;
      if (h != kF) tally.maxCount[h] = std::max(tally.maxCount[h], needed);
    }
  }

  for (std::size_t h = 0; h < kHalogens; ++h) {
    if (tally.points[h] < kHintPoints) continue;
    // The precursor's own cluster counts its atoms; any other evidence shows only that there
    // are some.
    const int high =
        tally.counted[h] ? tally.maxCount[h] : std::max(tally.maxCount[h], kUsualMax[h]);
    result.hints.elements.push_back({std::string(kSymbol[h]), 1, high});
    for (std::string& line : tally.said[h]) {
      if (std::find(result.evidence.begin(), result.evidence.end(), line) == result.evidence.end())
        result.evidence.push_back(std::move(line));
    }
  }
  return result;
}

std::string FragmentHintSentence(const FragmentHints& hints) {
  const std::string text = hints.text();
  return text.empty() ? text : "the MS/MS peaks suggest " + text;
}

std::vector<std::string> FragmentHintWarnings(const FragmentHints& hints, const ElementBox& box) {
  std::vector<std::string> warnings;
  for (const ElementHint& hint : hints.hints.elements) {
    int largest = -1;
    for (const ElementRange& range : box.elements) {
      if (ElementOfSymbol(range.element.symbol) == hint.element)
        largest = std::max(largest, range.maxCount);
    }
    if (largest >= hint.minCount) continue;
    std::string said = "the MS/MS peaks suggest " + hint.element;
    if (!hints.evidence.empty()) said += " (" + hints.evidence.front() + ")";
    warnings.push_back(
        said + "; " +
        (largest < 0 ? hint.element + " is not in the element box"
                     : "the element box allows at most " + hint.element + std::to_string(largest)));
  }
  return warnings;
}

AutoElementBox AutoElementBoxOf(const ElementHints* ms1, const FragmentHints* ms2) {
  std::vector<ElementHint> merged;
  auto add = [&merged](const std::vector<ElementHint>& hints) {
    for (const ElementHint& hint : hints) {
      if (hint.element == "S") continue;  // the default box holds S already
      auto it = std::find_if(merged.begin(), merged.end(),
                             [&](const ElementHint& m) { return m.element == hint.element; });
      if (it == merged.end())
        merged.push_back(hint);
      else
        it->maxCount = std::max(it->maxCount, hint.maxCount);
    }
  };
  if (ms1) add(ms1->elements);
  if (ms2) add(ms2->hints.elements);
  AutoElementBox box{.ranges = std::string(kDefaultElementRanges), .hinted = !merged.empty()};
  for (const ElementHint& hint : merged)
    box.ranges += " " + hint.element + "0-" + std::to_string(hint.maxCount);
  // A hinted halogen already widens the box; chlorine beside it would widen it many times over.
  const bool halogenHinted = std::any_of(merged.begin(), merged.end(),
                                         [](const ElementHint& h) { return IsHalogen(h.element); });
  if (!ms1 && !halogenHinted) {
    box.ranges +=
        " " + std::string(kUnprovenAutoElement) + "0-" + std::to_string(kUnprovenAutoCount);
    box.unproven.emplace_back(kUnprovenAutoElement);
  }
  return box;
}

}  // namespace formivex
