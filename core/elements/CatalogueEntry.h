#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace formivex {

/// One entry of the element catalogue "elements.txt": an element or isotope that an element slot
/// can be given.
struct CatalogueEntry {
  std::int32_t atomicWeight = 0;   ///< whole-number atomic weight (mass number)
  std::string symbol;              ///< 1 to 7 characters, as written in formulas
  double exactMass = 0.0;          ///< u
  double relativeAbundance = 0.0;  ///< natural abundance, percent
  std::int32_t valence = 0;        ///< valence used for the RDB count
};

/// Number of entries a catalogue holds; entries after these are ignored.
inline constexpr int kCatalogueEntryCount = 346;
/// Longest symbol an entry (and an element slot) may carry.
inline constexpr std::size_t kCatalogueSymbolLimit = 7;
/// Name of the catalogue file.
inline constexpr const char* kCatalogueFileName = "elements.txt";

}  // namespace formivex
