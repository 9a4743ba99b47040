#include "scoring/IonTypePrior.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace formivex {
namespace {

struct Change {
  std::string_view symbol;
  std::int64_t count;
};

// True when `adduct` adds exactly `changes` (in the byte order of their symbols) to one M.
template <std::size_t N>
bool Adds(const Adduct& adduct, const Change (&changes)[N]) {
  const Formula::Counts& counts = adduct.change.counts();
  if (adduct.multiplier != 1 || counts.size() != N) return false;
  for (std::size_t k = 0; k < N; ++k) {
    if (counts[k].first != changes[k].symbol || counts[k].second != changes[k].count) return false;
  }
  return true;
}

}  // namespace

double IonTypePrior(const Adduct& adduct, const ScoreModel& m) {
  if (adduct.multiplier == 1 && adduct.change.empty() && adduct.charge == 1)
    return adduct.radical ? m.radicalCationPrior : m.cationPrior;
  if (adduct.radical) return m.otherIonTypePrior;
  if (adduct.charge == 1) {
    if (Adds(adduct, {{"H", 1}})) return 0.0;
    if (Adds(adduct, {{"Na", 1}})) return m.sodiumAdductPrior;
    if (Adds(adduct, {{"H", 4}, {"N", 1}})) return m.ammoniumAdductPrior;
    if (Adds(adduct, {{"K", 1}})) return m.potassiumAdductPrior;
    if (Adds(adduct, {{"H", -1}, {"O", -1}})) return m.waterLossPrior;
  } else if (adduct.charge == -1) {
    if (Adds(adduct, {{"H", -1}})) return 0.0;
    if (Adds(adduct, {{"Cl", 1}})) return m.chlorideAdductPrior;
    if (Adds(adduct, {{"C", 1}, {"H", 1}, {"O", 2}})) return m.formateAdductPrior;
    if (Adds(adduct, {{"H", -3}, {"O", -1}})) return m.waterLossPrior;
  }
  return m.otherIonTypePrior;
}

double IonTypeEvidence(const Adduct& adduct, std::span<const IsotopePeak> fragments, double queryMz,
                       const ScoreModel& model) {
  if (fragments.empty()) return 0.0;
  // Neutral losses (u) and ions (m/z) that show the adduct falling apart.
  std::vector<double> expected;
  if (adduct.charge == 1 && Adds(adduct, {{"H", 4}, {"N", 1}})) {
    expected = {queryMz - 17.0265491};
  } else if (adduct.charge == -1 && Adds(adduct, {{"Cl", 1}})) {
    expected = {queryMz - 35.9766777, 34.9694013, 36.9664511};
  } else if (adduct.charge == -1 && Adds(adduct, {{"C", 1}, {"H", 1}, {"O", 2}})) {
    expected = {queryMz - 46.0054793, 44.9982029};
  } else {
    return 0.0;
  }
  double highest = 0.0;
  for (const IsotopePeak& p : fragments) highest = std::max(highest, p.intensity);
  for (const IsotopePeak& p : fragments) {
    if (p.intensity < model.noiseShare * highest) continue;
    for (const double mz : expected) {
      if (std::abs(p.mz - mz) <= FragmentHalfWidth(mz, model)) return 0.0;
    }
  }
  return model.adductUnseenPenalty;
}

}  // namespace formivex
