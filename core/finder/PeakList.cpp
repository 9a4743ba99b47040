#include "finder/PeakList.h"

#include <algorithm>
#include <cctype>

#include "text/PeakColumnNames.h"
#include "text/QuotedField.h"
#include "text/StrictNumber.h"
#include "text/TrimBlanks.h"

namespace formivex {
namespace {

enum class Column { Ignored, Mz, Intensity, Label, Adduct, Charge };

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::optional<Column> ColumnOfName(std::string_view name) {
  std::string n = Lower(TrimBlanks(name));
  if (n.size() >= 2 && n.front() == '"' && n.back() == '"') n = n.substr(1, n.size() - 2);
  if (const auto named = PeakColumnNameOf(n)) {
    return *named == PeakColumnName::Mz ? Column::Mz : Column::Intensity;
  }
  if (n == "label" || n == "id" || n == "name") return Column::Label;
  if (n == "adduct") return Column::Adduct;
  if (n == "charge" || n == "z") return Column::Charge;
  return std::nullopt;
}

std::vector<std::string_view> SplitFields(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  if (separator == ' ') {
    std::size_t i = 0;
    while (true) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      if (i >= line.size()) break;
      const std::size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
      fields.push_back(line.substr(start, i - start));
    }
    return fields;
  }
  // A separator inside double quotes belongs to the field.
  std::size_t start = 0;
  bool quoted = false;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && line[i] == '"') quoted = !quoted;
    if (i == line.size() || (line[i] == separator && !quoted)) {
      fields.push_back(TrimBlanks(line.substr(start, i - start)));
      start = i + 1;
    }
  }
  return fields;
}

// A quoted CSV field loses its quotes.
std::string Unquote(std::string_view field) {
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
    std::string out;
    for (std::size_t i = 1; i + 1 < field.size(); ++i) {
      out += field[i];
      if (field[i] == '"' && field[i + 1] == '"') ++i;
    }
    return out;
  }
  return std::string(field);
}

}  // namespace

PeakListRead ParsePeakList(std::string_view text) {
  PeakListRead read;
  auto fail = [&read](std::size_t line, const std::string& what) {
    read.error = "line " + std::to_string(line) + ": " + what;
    read.peaks.clear();  // the first fault, and no peaks with it
    return read;
  };
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<Column> columns = {Column::Mz, Column::Intensity, Column::Label};
  std::optional<char> separator;
  bool first = true;
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view content = TrimBlanks(line);
    if (content.empty() || content.front() == '#') continue;
    if (!separator) {
      separator = content.find('\t') != std::string_view::npos  ? '\t'
                  : content.find(';') != std::string_view::npos ? ';'
                  : content.find(',') != std::string_view::npos ? ','
                                                                : ' ';
    }
    std::vector<std::string_view> fields = SplitFields(content, *separator);
    if (first) {
      first = false;
      if (!ParseStrictNumber(fields.front()).value) {
        // A label before the names is no column ("PK$PEAK: m/z int. rel.int.").
        if (fields.size() > 1 && IsHeaderLabel(fields.front())) fields.erase(fields.begin());
        // A header line: every field must be a known name or an ignored column.
        columns.assign(fields.size(), Column::Ignored);
        bool anyKnown = false;
        for (std::size_t i = 0; i < fields.size(); ++i) {
          if (const auto column = ColumnOfName(fields[i])) {
            columns[i] = *column;
            anyKnown = true;
          }
        }
        if (!anyKnown) {
          return fail(lineNumber, QuotedField(fields.front()) +
                                      " is neither an m/z nor a column name (mz, m/z, mass, "
                                      "intensity, label, id, adduct, charge)");
        }
        if (std::find(columns.begin(), columns.end(), Column::Mz) == columns.end()) {
          return fail(lineNumber, "the header names no m/z column (mz, m/z or mass)");
        }
        continue;
      }
    }
    Peak peak;
    peak.line = lineNumber;
    bool haveMz = false;
    for (std::size_t i = 0; i < fields.size() && i < columns.size(); ++i) {
      const std::string_view field = fields[i];
      switch (columns[i]) {
        case Column::Ignored:
          break;
        case Column::Mz: {
          const StrictNumber mz = ParseStrictNumber(Unquote(field));
          if (!mz.value) return fail(lineNumber, "m/z " + mz.error);
          if (!(*mz.value > 0.0)) {
            return fail(lineNumber, "m/z must be above 0, got " + ShownText(field));
          }
          peak.mz = *mz.value;
          haveMz = true;
          break;
        }
        case Column::Intensity: {
          if (TrimBlanks(field).empty()) break;
          // "195,0879" split at its decimal comma: no intensity is written with a leading zero.
          if (*separator == ',' && field.size() > 1 && field[0] == '0' &&
              std::isdigit(static_cast<unsigned char>(field[1]))) {
            return fail(lineNumber, QuotedField(content) +
                                        " looks like a number with a decimal comma; use a "
                                        "decimal point");
          }
          const StrictNumber intensity = ParseStrictNumber(Unquote(field));
          if (!intensity.value) return fail(lineNumber, "intensity " + intensity.error);
          peak.intensity = intensity.value;
          break;
        }
        case Column::Label:
          peak.label = Unquote(field);
          break;
        case Column::Adduct:
          peak.adduct = Unquote(TrimBlanks(field));
          break;
        case Column::Charge: {
          if (TrimBlanks(field).empty()) break;
          const StrictInteger charge = ParseStrictInteger(Unquote(field));
          if (!charge.value || *charge.value < -99 || *charge.value > 99) {
            return fail(lineNumber, "charge " + (charge.value ? QuotedField(TrimBlanks(field)) +
                                                                    " is beyond -99 to 99"
                                                              : charge.error));
          }
          peak.charge = charge.value;
          break;
        }
      }
    }
    if (!haveMz) return fail(lineNumber, "no m/z on this line");
    read.peaks.push_back(std::move(peak));
  }
  if (read.peaks.empty() && read.error.empty()) read.error = "the peak list holds no peak";
  return read;
}

}  // namespace formivex
