#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chemistry/ElementTable.h"
#include "elements/CatalogueEntry.h"
#include "search/SumTable.h"

namespace formivex {

/// One element of a query's box and the atom counts tried for it, both bounds inclusive.
struct ElementRange {
  CatalogueEntry element;  ///< symbol, exact mass (u), valence and mass number from the catalogue
  std::int32_t minCount = 0;
  std::int32_t maxCount = 0;
};

/// The most elements a box may hold: what the search's table of partial sums takes.
inline constexpr std::size_t kMostBoxElements = SumTable::kMostElements;

/// The elements a query searches, in the order given, with their ranges. At most
/// kMostBoxElements.
struct ElementBox {
  std::vector<ElementRange> elements;
};

/// Largest count an element range may hold.
inline constexpr std::int32_t kLargestRangeCount = 100000;

/// The default box: CHNOPS wide enough for any organic molecule up to 2,000 u. C and H reach
/// the largest counts a molecule of 2,000 u with RDB of at least -0.5 can hold (C166, and
/// C142H286); N, O, P and S lie beyond Kind and Fiehn's element limits for molecules under
/// 2,000 u (BMC Bioinformatics 2007, 8:105, Table 1: N 32, O 63, P 9, S 14).
inline constexpr std::string_view kDefaultElementRanges = "C0-170 H0-300 N0-60 O0-80 P0-10 S0-15";

/// A box read from text, or why it could not be read.
struct ParsedElementBox {
  std::optional<ElementBox> box;
  std::string error;  ///< one line, empty when read
};

/// Reads element ranges such as "C0-60 H0-120 N0-10 [13]C0-2 D0-3 Na1": items separated by
/// blanks or commas, each a catalogue symbol followed by MIN-MAX or by one count N (exactly N).
/// Counts 0 to 100,000. Errors: an unknown symbol, a symbol given twice, MIN > MAX, a missing
/// range, more than kMostBoxElements (24) elements, an empty text.
ParsedElementBox ParseElementRanges(std::string_view text, const ElementTable& table);

/// The ranges as text in the form ParseElementRanges reads ("C0-60 H0-120").
std::string ElementRangesText(const ElementBox& box);

}  // namespace formivex
