#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "elements/CatalogueEntry.h"
#include "search/ElementSlot.h"

namespace formivex {

/// Columns of the element picker's table.
enum CatalogueColumn : int {
  kWeightColumn = 0,     ///< "%d"
  kSymbolColumn = 1,     ///< as read
  kMassColumn = 2,       ///< "%9.6f"
  kAbundanceColumn = 3,  ///< "%9.6f"
  kValenceColumn = 4,    ///< "%d"
  kCatalogueColumnCount = 5
};

/// The picker's five column texts of an entry: atomic weight "%d", symbol, exact mass and
/// abundance "%9.6f" (six decimals, right-aligned in nine characters: " 1.007825"), valence "%d".
/// Always with "." as decimal point, whatever the locale.
std::array<std::string, kCatalogueColumnCount> CatalogueRowTexts(const CatalogueEntry& entry);

/// A number as "%9.6f" prints it, with "." whatever the locale.
std::string FormatSixDecimals(double value);

/// The slot after a substitution, or why the choice was refused.
struct SubstitutionResult {
  std::optional<ElementSlot> slot;  ///< set when the choice was accepted
  std::string error;                ///< set when it was refused
};

/// Puts a chosen element into a copy of a slot, from the picker's texts of the chosen row:
/// symbol copied; exactMass = the mass text read as a decimal number (leading blanks skipped,
/// stops at the first character that does not belong, no number gives 0); rdbCoefficient = the
/// valence text read as a whole number, minus 2 (valence 4 gives 2, 1 gives -1).
/// minCount, maxCount, letterCode and count are kept. Refuses, with an error text and no slot, a
/// symbol that is empty, longer than 7 characters, or holds a blank or control character.
/// @code
///   SlotTable slots = BuiltInSlotTable();
///   SubstitutionResult r = SubstituteElement(slots[13], "I", "126.904473", "1");
///   if (r.slot) slots[13] = *r.slot;
/// @endcode
SubstitutionResult SubstituteElement(const ElementSlot& slot, std::string_view symbol,
                                     std::string_view massText, std::string_view valenceText);

/// Substitution with a catalogue entry exactly as the picker does it: through the entry's row
/// texts, so the slot gets the mass as printed with six decimals.
SubstitutionResult SubstituteCatalogueEntry(const ElementSlot& slot, const CatalogueEntry& entry);

/// The first entry whose symbol equals the text (case-sensitive), or nothing.
std::optional<CatalogueEntry> FindCatalogueEntry(const std::vector<CatalogueEntry>& entries,
                                                 std::string_view symbol);

}  // namespace formivex
