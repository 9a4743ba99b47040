#include "scoring/FragmentSearch.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace formivex {

FindSettings FragmentFindSettings(const ScoreModel& model) {
  FindSettings settings;
  settings.tolerance = {model.fragmentPpm, model.fragmentMda};
  settings.rdbMin = -0.5;
  settings.limit = model.maxExplanations;
  return settings;
}

Adduct FragmentIon(int charge) {
  Adduct ion;
  ion.text = "fragment";
  ion.charge = charge;
  ion.radical = true;  // judged as it is: no hydrogen shift
  return ion;
}

std::shared_ptr<const FragmentSearch> FragmentSearch::Create(const ElementBox& box,
                                                             const std::vector<FindQuery>& queries,
                                                             const ElementTable& table,
                                                             const ScoreModel& model) {
  // The most atoms of each symbol an ion of the batch holds: n·M plus the adduct's gains.
  std::map<std::string, std::int64_t, std::less<>> largest;
  for (const ElementRange& range : box.elements) largest[range.element.symbol] = 0;
  std::vector<int> charges;
  double highest = 0.0;
  for (const FindQuery& query : queries) {
    highest = std::max(highest, query.mz);
    for (const Adduct& adduct : query.adducts) {
      if (std::find(charges.begin(), charges.end(), adduct.charge) == charges.end())
        charges.push_back(adduct.charge);
      for (const ElementRange& range : box.elements) {
        auto& n = largest[range.element.symbol];
        n = std::max<std::int64_t>(n, std::int64_t{adduct.multiplier} * range.maxCount);
      }
      for (const auto& [symbol, change] : adduct.change.counts()) {
        auto& n = largest[symbol];
        n = std::max<std::int64_t>(n, n + std::max<std::int64_t>(change, 0));
      }
    }
  }
  if (largest.size() > kMostBoxElements || !(highest > 0.0) || !std::isfinite(highest))
    return nullptr;
  ElementBox ions;
  std::vector<std::string> symbols;
  for (const auto& [symbol, count] : largest) {
    const CatalogueEntry* entry = table.find(symbol);
    if (!entry) return nullptr;
    ions.elements.push_back(
        {*entry, 0, static_cast<std::int32_t>(std::min<std::int64_t>(count, kLargestRangeCount))});
    symbols.push_back(symbol);
  }
  std::shared_ptr<FragmentSearch> search(
      new FragmentSearch(FormulaFinder(std::move(ions), FragmentFindSettings(model)), symbols));
  std::vector<FindQuery> highestIons;
  for (const int charge : charges) {
    if (charge != 0) highestIons.push_back({highest, "", {FragmentIon(charge)}});
  }
  if (highestIons.empty()) return nullptr;
  search->shared_ = search->finder_.ShareSearch(highestIons);
  if (!search->shared_) return nullptr;
  return search;
}

}  // namespace formivex
