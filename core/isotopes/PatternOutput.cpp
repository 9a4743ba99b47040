#include "isotopes/PatternOutput.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "report/JsonString.h"

namespace formivex {
namespace {

// "%.Nf" with "." whatever the locale, and never "-0.00"; the largest double fits (309 digits).
// Not finite: "inf", "-inf" or "nan".
std::string Fixed(double value, int decimals) {
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return "nan";
  std::string text(buffer, result.ptr);
  if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

// A JSON number: Fixed, or null when not finite (JSON has no infinity).
std::string JsonNumber(double value, int decimals) {
  return std::isfinite(value) ? Fixed(value, decimals) : "null";
}

std::string JsonText(const std::string& text) { return JsonString(text, JsonControls::Unicode); }

}  // namespace

std::string FormatIsotopePattern(const std::string& formula, const std::string& ion,
                                 const std::vector<IsotopePeak>& peaks, PatternFormat format) {
  std::string text;
  if (format == PatternFormat::Json) {
    text = "{\"formula\": " + JsonText(formula) + ", \"ion\": " + JsonText(ion) + ", \"peaks\": [";
    for (std::size_t i = 0; i < peaks.size(); ++i) {
      if (i > 0) text += ", ";
      text += "{\"mz\": " + JsonNumber(peaks[i].mz, 5) +
              ", \"intensity\": " + JsonNumber(peaks[i].intensity, 2) + "}";
    }
    return text + "]}\n";
  }
  const char separator = format == PatternFormat::Csv ? ',' : '\t';
  text = std::string("mz") + separator + "intensity\n";
  for (const IsotopePeak& peak : peaks) {
    text += Fixed(peak.mz, 5) + separator + Fixed(peak.intensity, 2) + "\n";
  }
  return text;
}

}  // namespace formivex
