#include "isotopes/PatternOutput.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "report/JsonString.h"
#include "text/NumberText.h"

namespace formivex {
namespace {

std::string Fixed(double value, int decimals) {
  return FixedText(value, decimals, ZeroSign::Dropped);
}

// A JSON number: Fixed, or null when not finite (JSON has no infinity).
std::string JsonNumber(double value, int decimals) {
  return std::isfinite(value) ? Fixed(value, decimals) : "null";
}

std::string JsonText(const std::string& text) { return JsonString(text, JsonControls::Unicode); }

}  // namespace

std::string FormatIsotopePattern(const std::string& formula, const std::string& ion,
                                 const std::vector<IsotopePeak>& peaks, OutputFormat format) {
  std::string text;
  if (format == OutputFormat::Json) {
    text = "{\"formula\": " + JsonText(formula) + ", \"ion\": " + JsonText(ion) + ", \"peaks\": [";
    for (std::size_t i = 0; i < peaks.size(); ++i) {
      if (i > 0) text += ", ";
      text += "{\"mz\": " + JsonNumber(peaks[i].mz, 5) +
              ", \"intensity\": " + JsonNumber(peaks[i].intensity, 2) + "}";
    }
    return text + "]}\n";
  }
  const char separator = format == OutputFormat::Csv ? ',' : '\t';
  text = std::string("mz") + separator + "intensity\n";
  for (const IsotopePeak& peak : peaks) {
    text += Fixed(peak.mz, 5) + separator + Fixed(peak.intensity, 2) + "\n";
  }
  return text;
}

}  // namespace formivex
