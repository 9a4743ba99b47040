#include "text/PeakColumnNames.h"

#include <array>
#include <cctype>
#include <string>

#include "text/TrimBlanks.h"

namespace formivex {

std::optional<PeakColumnName> PeakColumnNameOf(std::string_view field) {
  field = TrimBlanks(field);
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
    field = field.substr(1, field.size() - 2);
  std::string name(field);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  constexpr std::array<std::string_view, 5> kMz = {"mz", "m/z", "mass", "mass/charge",
                                                   "x(thomsons)"};
  constexpr std::array<std::string_view, 7> kIntensity = {
      "intensity", "int", "int.", "abundance", "counts", "height", "y(counts)"};
  for (const std::string_view known : kMz) {
    if (name == known) return PeakColumnName::Mz;
  }
  for (const std::string_view known : kIntensity) {
    if (name == known) return PeakColumnName::Intensity;
  }
  return std::nullopt;
}

bool IsHeaderLabel(std::string_view firstField) {
  firstField = TrimBlanks(firstField);
  return firstField.size() > 1 && firstField.back() == ':';
}

}  // namespace formivex
