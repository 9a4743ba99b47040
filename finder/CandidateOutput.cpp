#include "finder/CandidateOutput.h"

#include <charconv>
#include <cmath>

#include "report/JsonString.h"
#include "report/ListingText.h"

namespace formivex {
namespace {

constexpr const char* kOwnColumns[] = {"formula", "ion", "mass", "mz", "ppm", "mda", "rdb"};

// printf("%.<decimals>f") with "." whatever the locale; a value that rounds to zero has no sign.
void AppendFixed(std::string& out, double value, int decimals) {
  char text[400];
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  if (error != std::errc()) {
    out += "nan";
    return;
  }
  const std::string_view written(text, static_cast<std::size_t>(end - text));
  const bool negativeZero =
      written.size() > 1 && written[0] == '-' && written.find_first_not_of("-0.") == written.npos;
  out += negativeZero ? written.substr(1) : written;
}

void AppendFormulaText(std::string& out, const Candidate& c) { c.formula.appendHillText(out); }
void AppendFormulaText(std::string& out, const CandidateView& c) { AppendHillText(out, c.formula); }
void AppendIonTextOf(std::string& out, const Candidate& c) { AppendIonText(out, c.ion, c.charge); }
void AppendIonTextOf(std::string& out, const CandidateView& c) {
  AppendIonText(out, c.ion, c.charge);
}

// The candidate's own columns, in order: each handed to `cell` as a function that appends its
// text to a string, with whether that text may hold a character a field must escape (numbers
// and verdicts never do). T: Candidate or CandidateView.
template <typename T, typename Cell>
void ForEachOwnCell(const T& c, bool withScores, const Cell& cell) {
  auto fixed = [&](double value, int decimals) {
    cell([value, decimals](std::string& out) { AppendFixed(out, value, decimals); }, false);
  };
  cell([&c](std::string& out) { AppendFormulaText(out, c); }, true);
  cell([&c](std::string& out) { AppendIonTextOf(out, c); }, true);
  fixed(c.mass, 5);
  fixed(c.mz, 5);
  fixed(c.ppm, 2);
  fixed(c.mDa, 2);
  fixed(c.rdb, 1);
  if (withScores) {
    for (const std::optional<double>& score : {c.isotopeScore, c.score}) {
      if (score)
        fixed(*score, 3);
      else
        cell([](std::string&) {}, false);
    }
  }
  for (const bool passed : c.rules.passed) {
    cell([passed](std::string& out) { out += passed ? "pass" : "fail"; }, false);
  }
}

// One field of a tsv or csv line. csv quotes as needed; tab-separated fields cannot hold a tab
// or line break: those become blanks.
bool IsPlainField(CandidateFormat format, std::string_view text) {
  const bool csv = format == CandidateFormat::Csv;
  for (const char c : text) {
    if (c == '\n' || c == '\r' || (csv ? c == ',' || c == '"' : c == '\t')) return false;
  }
  return true;
}

void AppendField(std::string& out, CandidateFormat format, std::string_view text) {
  const bool csv = format == CandidateFormat::Csv;
  if (IsPlainField(format, text)) {
    out += text;
  } else if (csv) {
    out += CsvField(text);
  } else {
    for (const char c : text) out += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
  }
}

void AppendJsonNumber(std::string& out, std::string_view name, double value, int decimals) {
  out += '"';
  out += name;
  out += "\": ";
  AppendFixed(out, value, decimals);
}

template <typename T>
void AppendCandidateJson(std::string& out, const T& c, bool withScores, std::string& scratch) {
  out += "{\"formula\": ";
  scratch.clear();
  AppendFormulaText(scratch, c);
  AppendJsonString(out, scratch, JsonControls::Unicode);
  out += ", \"ion\": ";
  scratch.clear();
  AppendIonTextOf(scratch, c);
  AppendJsonString(out, scratch, JsonControls::Unicode);
  out += ", \"adduct\": ";
  AppendJsonString(out, c.adduct, JsonControls::Unicode);
  out += ", ";
  AppendJsonNumber(out, "mass", c.mass, 5);
  out += ", ";
  AppendJsonNumber(out, "mz", c.mz, 5);
  out += ", ";
  AppendJsonNumber(out, "ppm", c.ppm, 2);
  out += ", ";
  AppendJsonNumber(out, "mda", c.mDa, 2);
  out += ", ";
  AppendJsonNumber(out, "rdb", c.rdb, 1);
  if (withScores) {
    out += ", \"isotope_score\": ";
    if (c.isotopeScore)
      AppendFixed(out, *c.isotopeScore, 3);
    else
      out += "null";
    out += ", \"score\": ";
    if (c.score)
      AppendFixed(out, *c.score, 3);
    else
      out += "null";
  }
  out += ", \"rules\": {";
  for (std::size_t r = 0; r < kRuleCount; ++r) {
    if (r) out += ", ";
    out += '"';
    out += kRuleNames[r];
    out += "\": ";
    out += c.rules.passed[r] ? "true" : "false";
  }
  out += "}}";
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
  std::vector<std::string> cells;
  ForEachOwnCell(c, withScores,
                 [&cells](const auto& append, bool) { append(cells.emplace_back()); });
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
  bool first = true;
  for (const std::string& title : CandidateColumnTitles(withScores)) {
    if (!first) out += format == CandidateFormat::Csv ? ',' : '\t';
    first = false;
    AppendField(out, format, title);
  }
  return out += '\n';
}

QueryTextWriter::QueryTextWriter(std::string& out, std::size_t index, const FindQuery& query,
                                 CandidateFormat format, bool withScores)
    : out_(out), format_(format), withScores_(withScores) {
  if (format == CandidateFormat::Json) {
    out += index ? ",\n  " : "\n  ";
    out += "{\"mz\": ";
    out += MeasuredMzText(query.mz);
    out += ", \"label\": ";
    AppendJsonString(out, query.label, JsonControls::Unicode);
    out += ", \"candidates\": [";
    return;
  }
  // The query's own fields, the same on each of its lines.
  const char separator = format == CandidateFormat::Csv ? ',' : '\t';
  lead_ = std::to_string(index + 1);
  lead_ += separator;
  AppendField(lead_, format, query.label);
  lead_ += separator;
  AppendField(lead_, format, MeasuredMzText(query.mz));
  lead_ += separator;
}

template <typename T>
void QueryTextWriter::append(const T& c) {
  if (format_ == CandidateFormat::Json) {
    if (!first_) out_ += ", ";
    first_ = false;
    AppendCandidateJson(out_, c, withScores_, scratch_);
    return;
  }
  const char separator = format_ == CandidateFormat::Csv ? ',' : '\t';
  out_ += lead_;
  AppendField(out_, format_, c.adduct);
  ForEachOwnCell(c, withScores_, [&](const auto& write, bool mayEscape) {
    out_ += separator;
    const std::size_t start = out_.size();
    write(out_);
    // Written in place; escaped after all in the rare text that needs it.
    if (mayEscape && !IsPlainField(format_, std::string_view(out_).substr(start))) {
      scratch_.assign(out_, start);
      out_.resize(start);
      AppendField(out_, format_, scratch_);
    }
  });
  out_ += '\n';
}

void QueryTextWriter::add(const Candidate& candidate) { append(candidate); }
void QueryTextWriter::add(const CandidateView& candidate) { append(candidate); }

void QueryTextWriter::finish() {
  if (format_ == CandidateFormat::Json) out_ += "]}";
}

void AppendQueryText(std::string& out, std::size_t index, const FindQuery& query,
                     const QueryResult& result, CandidateFormat format, bool withScores) {
  QueryTextWriter writer(out, index, query, format, withScores);
  for (const CandidateList& list : result.lists) {
    for (const Candidate& c : list.candidates) writer.add(c);
  }
  writer.finish();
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
