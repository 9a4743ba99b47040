#include "elements/ElementSubstitution.h"

#include <array>
#include <charconv>
#include <cstdint>

#include "text/NumberText.h"
#include "text/QuotedField.h"
#include "text/TextNumber.h"

namespace formivex {
namespace {

std::string WholeText(std::int32_t value) {
  std::array<char, 16> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

bool IsBlankOrControl(unsigned char c) { return c <= 0x20 || c == 0x7f; }

}  // namespace

std::string FormatSixDecimals(double value) {
  std::string text = FixedText(value, 6, ZeroSign::Kept);
  if (text.size() < 9) text.insert(0, 9 - text.size(), ' ');
  return text;
}

std::array<std::string, kCatalogueColumnCount> CatalogueRowTexts(const CatalogueEntry& entry) {
  return {WholeText(entry.atomicWeight), entry.symbol, FormatSixDecimals(entry.exactMass),
          FormatSixDecimals(entry.relativeAbundance), WholeText(entry.valence)};
}

SubstitutionResult SubstituteElement(const ElementSlot& slot, std::string_view symbol,
                                     std::string_view massText, std::string_view valenceText) {
  SubstitutionResult result;
  if (symbol.empty()) {
    result.error = "no element was chosen";
    return result;
  }
  if (symbol.size() > kCatalogueSymbolLimit) {
    result.error = "the symbol " + QuotedField(symbol) + " is longer than 7 characters";
    return result;
  }
  for (const char c : symbol) {
    if (IsBlankOrControl(static_cast<unsigned char>(c))) {
      result.error =
          "the symbol " + QuotedField(symbol) + " contains a blank or a control character";
      return result;
    }
  }
  ElementSlot changed = slot;
  changed.symbol = std::string(symbol);
  changed.exactMass = ParseReal(massText);
  // In 64 bits, so that the lowest valence does not overflow when 2 is taken away.
  changed.rdbCoefficient =
      static_cast<float>(static_cast<std::int64_t>(ParseInteger(valenceText)) - 2);
  result.slot = std::move(changed);
  return result;
}

SubstitutionResult SubstituteCatalogueEntry(const ElementSlot& slot, const CatalogueEntry& entry) {
  const auto texts = CatalogueRowTexts(entry);
  return SubstituteElement(slot, texts[kSymbolColumn], texts[kMassColumn], texts[kValenceColumn]);
}

std::optional<CatalogueEntry> FindCatalogueEntry(const std::vector<CatalogueEntry>& entries,
                                                 std::string_view symbol) {
  for (const CatalogueEntry& entry : entries) {
    if (entry.symbol == symbol) return entry;
  }
  return std::nullopt;
}

}  // namespace formivex
