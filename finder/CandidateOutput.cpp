#include "finder/CandidateOutput.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "report/ListingText.h"

namespace formivex {
namespace {

constexpr const char* kOwnColumns[] = {"formula", "ion", "mass", "mz", "ppm", "mda", "rdb"};

// printf("%.<decimals>f") with "." whatever the locale; a value that rounds to zero has no sign.
std::string Fixed(double value, int decimals) {
  char text[400];
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  std::string out = error == std::errc() ? std::string(text, end) : std::string("nan");
  if (out.size() > 1 && out[0] == '-' && out.find_first_not_of("-0.") == std::string::npos) {
    out.erase(0, 1);
  }
  return out;
}

// A JSON string literal: quotes, backslashes and control characters escaped.
std::string Json(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

void AppendCandidateJson(std::string& out, const Candidate& c, bool withScores) {
  auto field = [&out](std::string_view name, const std::string& value) {
    out += '"';
    out += name;
    out += "\": ";
    out += value;
  };
  out += '{';
  field("formula", Json(c.formula.hillText()));
  out += ", ";
  field("ion", Json(IonText(c.ion, c.charge)));
  out += ", ";
  field("adduct", Json(c.adduct));
  out += ", ";
  field("mass", Fixed(c.mass, 5));
  out += ", ";
  field("mz", Fixed(c.mz, 5));
  out += ", ";
  field("ppm", Fixed(c.ppm, 2));
  out += ", ";
  field("mda", Fixed(c.mDa, 2));
  out += ", ";
  field("rdb", Fixed(c.rdb, 1));
  if (withScores) {
    out += ", ";
    field("isotope_score", c.isotopeScore ? Fixed(*c.isotopeScore, 3) : "null");
    out += ", ";
    field("score", c.score ? Fixed(*c.score, 3) : "null");
  }
  out += ", \"rules\": {";
  for (std::size_t r = 0; r < kRuleCount; ++r) {
    if (r) out += ", ";
    field(kRuleNames[r], c.rules.passed[r] ? "true" : "false");
  }
  out += "}}";
}

// One tsv or csv line. Tab-separated fields cannot hold a tab or line break: those become
// blanks.
void AppendLine(std::string& out, CandidateFormat format, const std::vector<std::string>& cells) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i) out += format == CandidateFormat::Csv ? ',' : '\t';
    if (format == CandidateFormat::Csv) {
      out += CsvField(cells[i]);
      continue;
    }
    for (const char c : cells[i]) out += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
  }
  out += '\n';
}

}  // namespace

std::vector<std::string> CandidateColumnTitles(bool withScores) {
  std::vector<std::string> titles = {"query", "label", "measured_mz", "adduct"};
  titles.insert(titles.end(), std::begin(kOwnColumns), std::end(kOwnColumns));
  if (withScores) titles.insert(titles.end(), {"isotope_score", "score"});
  for (const std::string_view rule : kRuleNames) titles.emplace_back(rule);
  return titles;
}

std::vector<std::string> CandidateCellTexts(const Candidate& c, bool withScores) {
  std::vector<std::string> cells = {
      c.formula.hillText(), IonText(c.ion, c.charge), Fixed(c.mass, 5), Fixed(c.mz, 5),
      Fixed(c.ppm, 2),      Fixed(c.mDa, 2),          Fixed(c.rdb, 1)};
  if (withScores) {
    cells.push_back(c.isotopeScore ? Fixed(*c.isotopeScore, 3) : std::string());
    cells.push_back(c.score ? Fixed(*c.score, 3) : std::string());
  }
  for (const bool passed : c.rules.passed) cells.emplace_back(passed ? "pass" : "fail");
  return cells;
}

std::string MeasuredMzText(double mz) {
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, mz);
  return error == std::errc() ? std::string(text, end) : std::string("nan");
}

std::string CandidateTextHead(CandidateFormat format, bool withScores) {
  if (format == CandidateFormat::Json) return "{\"queries\": [";
  std::string out;
  AppendLine(out, format, CandidateColumnTitles(withScores));
  return out;
}

void AppendQueryText(std::string& out, std::size_t index, const FindQuery& query,
                     const QueryResult& result, CandidateFormat format, bool withScores) {
  if (format == CandidateFormat::Json) {
    out += index ? ",\n  " : "\n  ";
    out += "{\"mz\": " + MeasuredMzText(query.mz) + ", \"label\": " + Json(query.label) +
           ", \"candidates\": [";
    bool first = true;
    for (const CandidateList& list : result.lists) {
      for (const Candidate& c : list.candidates) {
        out += first ? "" : ", ";
        first = false;
        AppendCandidateJson(out, c, withScores);
      }
    }
    out += "]}";
    return;
  }
  for (const CandidateList& list : result.lists) {
    for (const Candidate& c : list.candidates) {
      std::vector<std::string> cells = {std::to_string(index + 1), query.label,
                                        MeasuredMzText(query.mz), c.adduct};
      for (std::string& cell : CandidateCellTexts(c, withScores)) cells.push_back(std::move(cell));
      AppendLine(out, format, cells);
    }
  }
}

std::string CandidateTextTail(CandidateFormat format, std::size_t queries) {
  if (format != CandidateFormat::Json) return {};
  return queries ? "\n]}\n" : "]}\n";
}

std::string FormatCandidates(const std::vector<FindQuery>& queries,
                             const std::vector<QueryResult>& results, CandidateFormat format) {
  const std::size_t count = std::min(queries.size(), results.size());
  bool withScores = false;
  for (std::size_t q = 0; q < count; ++q) {
    for (const CandidateList& list : results[q].lists) {
      for (const Candidate& c : list.candidates) withScores = withScores || c.score.has_value();
    }
  }
  std::string out = CandidateTextHead(format, withScores);
  for (std::size_t q = 0; q < count; ++q) {
    AppendQueryText(out, q, queries[q], results[q], format, withScores);
  }
  return out + CandidateTextTail(format, count);
}

}  // namespace formivex
