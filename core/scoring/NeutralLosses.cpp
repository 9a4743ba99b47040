#include "scoring/NeutralLosses.h"

#include <array>
#include <string>

#include "chemistry/ElementTable.h"

namespace formivex {
namespace {

constexpr std::array<NeutralLoss, 31> kLosses = {{
    {"H2", "hydrogen"},
    {"CH3", "methyl radical"},
    {"CH4", "methane"},
    {"H3N", "ammonia"},
    {"H2O", "water"},
    {"FH", "hydrogen fluoride"},
    {"CHN", "hydrogen cyanide"},
    {"C2H2", "ethyne"},
    {"CO", "carbon monoxide"},
    {"C2H4", "ethene"},
    {"CH2O", "formaldehyde"},
    {"CH5N", "methylamine"},
    {"CH4O", "methanol"},
    {"H2S", "hydrogen sulfide"},
    {"ClH", "hydrogen chloride"},
    {"C3H6", "propene"},
    {"C2H2O", "ketene"},
    {"CHNO", "isocyanic acid"},
    {"CO2", "carbon dioxide"},
    {"CH2O2", "formic acid"},
    {"C4H8", "isobutene"},
    {"C3H9N", "trimethylamine"},
    {"C2H4O2", "acetic acid"},
    {"O2S", "sulfur dioxide"},
    {"BrH", "hydrogen bromide"},
    {"O3S", "sulfur trioxide"},
    {"H3O4P", "phosphoric acid"},
    {"C5H8O4", "pentose"},
    {"C6H10O4", "deoxyhexose"},
    {"C6H10O5", "hexose"},
    {"C6H8O6", "glucuronic acid"},
}};

}  // namespace

std::span<const NeutralLoss> CommonNeutralLosses() { return kLosses; }

bool IsCommonNeutralLoss(const Formula& loss) {
  // The loss by element, in Hill order, compared as text.
  Formula byElement;
  for (const auto& [symbol, count] : loss.counts()) byElement.add(ElementOfSymbol(symbol), count);
  const std::string text = byElement.hillText();
  for (const NeutralLoss& known : kLosses) {
    if (known.formula == text) return true;
  }
  return false;
}

}  // namespace formivex
