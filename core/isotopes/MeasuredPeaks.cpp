#include "isotopes/MeasuredPeaks.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

#include "report/QuotedField.h"

namespace formivex {
namespace {

// Fields separated by blanks, tabs or a comma; a comma with nothing but blanks before the next
// comma or the line's end leaves an empty field ("1,,2" has three fields).
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  const bool anyComma = line.find(',') != std::string_view::npos;
  while (true) {
    const std::size_t comma = line.find(',');
    std::string_view part = line.substr(0, comma);
    std::size_t before = fields.size();
    while (!part.empty()) {
      const std::size_t start = part.find_first_not_of(" \t");
      if (start == std::string_view::npos) break;
      part.remove_prefix(start);
      const std::size_t end = std::min(part.find_first_of(" \t"), part.size());
      fields.push_back(part.substr(0, end));
      part.remove_prefix(end);
    }
    if (anyComma && fields.size() == before) fields.push_back({});
    if (comma == std::string_view::npos) break;
    line.remove_prefix(comma + 1);
  }
  return fields;
}

// A field shown in an error text: at most 80 characters, control bytes escaped.
std::string Shown(std::string_view field) { return QuotedField(field); }

// A decimal number filling the whole field; leading zeros before other digits ("0877", the
// second half of "195,0877") are refused, as are "inf", "nan" and hexadecimal.
std::optional<double> ReadNumber(std::string_view field) {
  if (field.empty()) return std::nullopt;
  std::size_t digits = field[0] == '-' ? 1 : 0;
  if (field.size() > digits + 1 && field[digits] == '0' &&
      std::isdigit(static_cast<unsigned char>(field[digits + 1]))) {
    return std::nullopt;
  }
  double value = 0;
  const char* end = field.data() + field.size();
  const auto [ptr, ec] = std::from_chars(field.data(), end, value, std::chars_format::general);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// "195,1234": a whole number and the next field joined by a lone comma reads as a decimal comma
// as easily as two columns; such a line is refused rather than guessed.
bool BareCommaAfterWholeNumber(std::string_view line) {
  std::size_t pos = line.find_first_not_of(" \t");
  if (pos == std::string_view::npos) return false;
  const std::size_t end = line.find_first_of(" \t,", pos);
  if (end == std::string_view::npos || line[end] != ',') return false;
  if (end + 1 >= line.size() || line[end + 1] == ' ' || line[end + 1] == '\t') return false;
  return line.substr(pos, end - pos).find_first_of(".eE") == std::string_view::npos;
}

}  // namespace

MeasuredPeaks ParseMeasuredPeaks(std::string_view text) {
  MeasuredPeaks result;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  bool firstContent = true;
  bool anyIntensity = false;
  std::size_t lineNumber = 0;
  auto fail = [&](const std::string& why) {
    result.peaks.clear();
    result.error = "line " + std::to_string(lineNumber) + ": " + why;
    return result;
  };
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t lineEnd = text.find('\n');
    std::string_view line = text.substr(0, lineEnd);
    text.remove_prefix(lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
      line = line.substr(0, hash);
    }
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
      line.remove_suffix(1);
    }
    const std::vector<std::string_view> fields = SplitFields(line);
    if (fields.empty()) continue;
    const bool mayBeHeader = firstContent;
    firstContent = false;
    const std::optional<double> mz = ReadNumber(fields[0]);
    if (!mz && mayBeHeader) continue;
    const bool decimalComma = line.find(',') != std::string_view::npos && fields.size() > 2;
    if (fields.size() != 2) {
      return fail("expected m/z and intensity, found " + std::to_string(fields.size()) +
                  (fields.size() == 1 ? " field" : " fields") +
                  (decimalComma ? " (decimal commas? use a decimal point)" : ""));
    }
    if (!mz) {
      return fail(Shown(fields[0]) + " is not an m/z (a number with a decimal point)");
    }
    const std::optional<double> intensity = ReadNumber(fields[1]);
    if (!intensity) {
      return fail(Shown(fields[1]) +
                  " is not an intensity (a number with a decimal point; decimal commas are not "
                  "read)");
    }
    if (BareCommaAfterWholeNumber(line)) {
      return fail(Shown(std::string(fields[0]) + "," + std::string(fields[1])) +
                  " is ambiguous: write the m/z with a decimal point or separate the columns "
                  "with a blank or tab");
    }
    if (!(*mz > 0)) return fail("the m/z must be greater than 0");
    if (*intensity < 0) return fail("the intensity must not be negative");
    anyIntensity = anyIntensity || *intensity > 0;
    result.peaks.push_back({*mz, *intensity});
  }
  if (result.peaks.empty()) {
    result.error = "no peaks: expected one line per peak, m/z and intensity";
  } else if (!anyIntensity) {
    result.peaks.clear();
    result.error = "every intensity is 0";
  }
  return result;
}

double MonoisotopicMz(const std::vector<IsotopePeak>& peaks) {
  if (peaks.empty()) return 0;
  double lowest = peaks.front().mz;
  for (const IsotopePeak& peak : peaks) lowest = std::min(lowest, peak.mz);
  return lowest;
}

}  // namespace formivex
