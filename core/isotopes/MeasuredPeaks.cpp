#include "isotopes/MeasuredPeaks.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

#include "text/PeakColumnNames.h"
#include "text/QuotedField.h"
#include "text/StrictNumber.h"
#include "text/TrimBlanks.h"

namespace formivex {
namespace {

// Fields separated by blanks, tabs or a comma; a comma with nothing but blanks before the next
// comma or the line's end leaves an empty field ("1,,2" has three fields). A line with a
// semicolon is split at its semicolons alone (a spreadsheet's CSV in many locales), blanks
// around each field dropped.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  if (line.find(';') != std::string_view::npos) {
    while (true) {
      const std::size_t semicolon = line.find(';');
      fields.push_back(TrimBlanks(line.substr(0, semicolon)));
      if (semicolon == std::string_view::npos) break;
      line.remove_prefix(semicolon + 1);
    }
    return fields;
  }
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

// Where a header names the m/z and intensity columns, and how many fields it has.
struct NamedColumns {
  std::size_t mz = 0;
  std::size_t intensity = 0;
  std::size_t fields = 0;
};

// The columns of a header line that names both; nothing when it names only one or none (the
// first of each name counts). A label before the names is no column.
std::optional<NamedColumns> NamedColumnsOf(std::vector<std::string_view> fields) {
  if (!fields.empty() && IsHeaderLabel(fields.front())) fields.erase(fields.begin());
  std::optional<std::size_t> mz, intensity;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::optional<PeakColumnName> name = PeakColumnNameOf(fields[i]);
    if (name == PeakColumnName::Mz && !mz) mz = i;
    if (name == PeakColumnName::Intensity && !intensity) intensity = i;
  }
  if (!mz || !intensity) return std::nullopt;
  return NamedColumns{*mz, *intensity, fields.size()};
}

// A field shown in an error text: at most 80 characters, control bytes escaped.
std::string Shown(std::string_view field) { return QuotedField(field); }

// A decimal number filling the whole field (ReadDecimalField, within the double range); leading
// zeros before other digits ("0877", the second half of "195,0877") are refused as well.
std::optional<double> ReadNumber(std::string_view field) {
  const std::size_t digits = !field.empty() && (field[0] == '-' || field[0] == '+') ? 1 : 0;
  if (field.size() > digits + 1 && field[digits] == '0' &&
      std::isdigit(static_cast<unsigned char>(field[digits + 1]))) {
    return std::nullopt;
  }
  const DecimalField read = ReadDecimalField(field);
  if (read.fault != DecimalFault::None) return std::nullopt;
  return read.value;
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
  std::optional<NamedColumns> named;
  // A second line before the peaks that is neither a peak nor a header naming the columns:
  // refused at the first peak, unless such a header follows it (an export's title lines).
  std::optional<std::pair<std::size_t, std::string>> strayLine;
  std::size_t lineNumber = 0;
  auto fail = [&](const std::string& why) {
    result.peaks.clear();
    result.error = "line " + std::to_string(lineNumber) + ": " + why;
    return result;
  };
  auto notAnMz = [](std::string_view field) {
    return Shown(field) + " is not an m/z (a number with a decimal point)";
  };
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t lineEnd = text.find('\n');
    std::string_view line = text.substr(0, lineEnd);
    text.remove_prefix(lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);
    const bool beforePeaks = result.peaks.empty();
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
      // A comment line before the peaks that names the columns is their header
      // ("#Point,X(Thomsons),Y(Counts)").
      if (beforePeaks && line.find_first_not_of(" \t") == hash) {
        std::string_view comment = line.substr(hash + 1);
        while (!comment.empty() && comment.back() == '\r') comment.remove_suffix(1);
        if (const auto columns = NamedColumnsOf(SplitFields(comment))) {
          named = columns;
          strayLine.reset();
        }
      }
      line = line.substr(0, hash);
    }
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
      line.remove_suffix(1);
    }
    const std::vector<std::string_view> fields = SplitFields(line);
    if (fields.empty()) continue;
    const bool mayBeHeader = firstContent;
    firstContent = false;
    if (beforePeaks && !ReadNumber(fields[0])) {
      if (const auto columns = NamedColumnsOf(fields)) {
        named = columns;
        strayLine.reset();
      } else if (!mayBeHeader && !strayLine) {
        strayLine.emplace(lineNumber, notAnMz(fields[0]));
      }
      continue;
    }
    if (strayLine) {
      lineNumber = strayLine->first;
      return fail(strayLine->second);
    }
    const bool decimalComma =
        line.find(',') != std::string_view::npos && fields.size() > (named ? named->fields : 2);
    std::string_view mzField = fields[0], intensityField;
    if (named) {
      // Exactly the header's fields: a column more or less in a line could shift the
      // columns read.
      if (fields.size() != named->fields) {
        return fail("expected " + std::to_string(named->fields) +
                    " fields as the header names them, found " + std::to_string(fields.size()) +
                    (decimalComma ? " (decimal commas? use a decimal point)" : ""));
      }
      mzField = fields[named->mz];
      intensityField = fields[named->intensity];
    } else {
      if (fields.size() != 2) {
        return fail("expected m/z and intensity, found " + std::to_string(fields.size()) +
                    (fields.size() == 1 ? " field" : " fields") +
                    (decimalComma ? " (decimal commas? use a decimal point)" : ""));
      }
      intensityField = fields[1];
    }
    const std::optional<double> mz = ReadNumber(mzField);
    if (!mz) return fail(notAnMz(mzField));
    const std::optional<double> intensity = ReadNumber(intensityField);
    if (!intensity) {
      return fail(Shown(intensityField) +
                  " is not an intensity (a number with a decimal point; decimal commas are not "
                  "read)");
    }
    // Two columns by a comma read "195,1234" as two numbers as easily as one with a decimal
    // comma; with more, a decimal comma shows as a field too many.
    if ((!named || named->fields == 2) && BareCommaAfterWholeNumber(line)) {
      return fail(Shown(std::string(fields[0]) + "," + std::string(fields[1])) +
                  " is ambiguous: write the m/z with a decimal point or separate the columns "
                  "with a blank or tab");
    }
    if (!(*mz > 0)) return fail("the m/z must be greater than 0");
    if (*intensity < 0) return fail("the intensity must not be negative");
    anyIntensity = anyIntensity || *intensity > 0;
    if (result.peaks.size() == kMaxSpectrumPeaks) {
      return fail("more than " + std::to_string(kMaxSpectrumPeaks) +
                  " peaks; at most that many are read from one spectrum");
    }
    result.peaks.push_back({*mz, *intensity});
  }
  if (strayLine) {
    lineNumber = strayLine->first;
    return fail(strayLine->second);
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
