#include "isotopes/IsotopeTable.h"

#include <map>
#include <set>

#include "chemistry/ElementTable.h"

namespace formivex {

IsotopeTable::IsotopeTable(const std::vector<CatalogueEntry>& entries) {
  // Entries of each element with a natural abundance, in catalogue order; of several entries
  // with one symbol only the first counts.
  std::map<std::string, std::vector<const CatalogueEntry*>, std::less<>> natural;
  std::set<std::string_view> seen;
  for (const CatalogueEntry& entry : entries) {
    if (!seen.insert(entry.symbol).second) continue;
    if (entry.relativeAbundance > 0)
      natural[std::string(ElementOfSymbol(entry.symbol))].push_back(&entry);
  }
  for (const CatalogueEntry& entry : entries) {
    if (bySymbol_.contains(entry.symbol)) continue;  // the first entry of a symbol wins
    IsotopeDistribution distribution{{entry.exactMass}, {1.0}};
    const std::string_view element = ElementOfSymbol(entry.symbol);
    const auto mixture = natural.find(element);
    if (entry.symbol == element && entry.relativeAbundance > 0 && mixture != natural.end()) {
      double total = 0;
      for (const CatalogueEntry* isotope : mixture->second) total += isotope->relativeAbundance;
      distribution.probabilities[0] = entry.relativeAbundance / total;
      for (const CatalogueEntry* isotope : mixture->second) {
        if (isotope == &entry) continue;
        distribution.masses.push_back(isotope->exactMass);
        distribution.probabilities.push_back(isotope->relativeAbundance / total);
      }
    }
    bySymbol_.emplace(entry.symbol, std::move(distribution));
  }
}

const IsotopeDistribution* IsotopeTable::Find(std::string_view symbol) const {
  const auto found = bySymbol_.find(std::string(symbol));
  return found == bySymbol_.end() ? nullptr : &found->second;
}

}  // namespace formivex
