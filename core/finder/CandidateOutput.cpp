#include "finder/CandidateOutput.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "chemistry/Formula.h"
#include "report/JsonString.h"
#include "report/ListingText.h"
#include "text/NumberText.h"
#include "text/QuotedField.h"

namespace formivex {
namespace {

constexpr const char* kOwnColumns[] = {"formula", "ion", "mass", "mz", "ppm", "mda", "rdb"};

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
void ForEachOwnCell(const T& c, CandidateColumns columns, const Cell& cell) {
  auto fixed = [&](double value, int decimals) {
    cell([value,
          decimals](std::string& out) { AppendFixed(out, value, decimals, ZeroSign::Dropped); },
         false);
  };
  auto optionalFixed = [&](const std::optional<double>& value, int decimals) {
    if (value)
      fixed(*value, decimals);
    else
      cell([](std::string&) {}, false);
  };
  cell([&c](std::string& out) { AppendFormulaText(out, c); }, true);
  cell([&c](std::string& out) { AppendIonTextOf(out, c); }, true);
  fixed(c.mass, 5);
  fixed(c.mz, 5);
  fixed(c.ppm, 2);
  fixed(c.mDa, 2);
  fixed(c.rdb, 1);
  if (columns.isotope) optionalFixed(c.isotopeScore, 3);
  if (columns.fragments) {
    if (c.fragments) {
      const std::size_t explained = c.fragments->explained.size();
      cell([explained](std::string& out) { out += std::to_string(explained); }, false);
      fixed(100.0 * c.fragments->explainedIntensity, 1);
    } else {
      optionalFixed(std::nullopt, 0);
      optionalFixed(std::nullopt, 0);
    }
  }
  if (columns.score) {
    optionalFixed(c.score, 3);
    optionalFixed(c.share ? std::optional<double>(100.0 * *c.share) : std::nullopt, 1);
  }
  for (const bool passed : c.rules.passed) {
    cell([passed](std::string& out) { out += passed ? "pass" : "fail"; }, false);
  }
}

// One field of a tsv or csv line. csv quotes as needed; tab-separated fields cannot hold a tab
// or line break: those become blanks. Any other control byte (ESC, BEL, NUL) is written as
// \xHH in both, so that a label never reaches a terminal or a spreadsheet raw.
bool IsControlByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7F;
}

bool IsPlainField(OutputFormat format, std::string_view text) {
  const bool csv = format == OutputFormat::Csv;
  for (const char c : text) {
    if (IsControlByte(c) || (csv && (c == ',' || c == '"'))) return false;
  }
  return true;
}

void AppendField(std::string& out, OutputFormat format, std::string_view text) {
  const bool csv = format == OutputFormat::Csv;
  if (IsPlainField(format, text)) {
    out += text;
    return;
  }
  std::string escaped;
  for (const char c : text) {
    if (c == '\t' || c == '\n' || c == '\r')
      escaped += csv ? c : ' ';
    else if (IsControlByte(c))
      escaped += EscapedControls(std::string_view(&c, 1));
    else
      escaped += c;
  }
  out += csv ? CsvField(escaped) : escaped;
}

// A JSON number, or null for a value that is not finite (JSON has no NaN or infinity).
void AppendJsonValue(std::string& out, double value, int decimals) {
  if (std::isfinite(value))
    AppendFixed(out, value, decimals, ZeroSign::Dropped);
  else
    out += "null";
}

void AppendJsonNumber(std::string& out, std::string_view name, double value, int decimals) {
  out += '"';
  out += name;
  out += "\": ";
  AppendJsonValue(out, value, decimals);
}

template <typename T>
void AppendCandidateJson(std::string& out, const T& c, CandidateColumns columns,
                         std::string& scratch) {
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
  auto optionalNumber = [&](std::string_view name, const std::optional<double>& value,
                            int decimals) {
    out += ", \"";
    out += name;
    out += "\": ";
    if (value)
      AppendJsonValue(out, *value, decimals);
    else
      out += "null";
  };
  if (columns.isotope) optionalNumber("isotope_score", c.isotopeScore, 3);
  if (columns.fragments) {
    out += ", \"fragments\": ";
    if (!c.fragments) {
      out += "null";
    } else {
      const FragmentEvidence& f = *c.fragments;
      out += "{\"peaks\": " + std::to_string(f.peaks) + ", ";
      AppendJsonNumber(out, "explained_intensity", 100.0 * f.explainedIntensity, 1);
      out += ", ";
      AppendJsonNumber(out, "score", f.score, 3);
      out += ", \"explained\": [";
      for (std::size_t k = 0; k < f.explained.size(); ++k) {
        const ExplainedPeak& peak = f.explained[k];
        out += k ? ", {" : "{";
        AppendJsonNumber(out, "mz", peak.mz, 5);
        out += ", ";
        AppendJsonNumber(out, "intensity", peak.intensity, 1);
        out += ", \"fragment\": ";
        scratch.clear();
        AppendIonText(scratch, peak.fragment, c.charge);
        AppendJsonString(out, scratch, JsonControls::Unicode);
        out += ", \"loss\": ";
        AppendJsonString(out, peak.loss.hillText(), JsonControls::Unicode);
        out += ", ";
        AppendJsonNumber(out, "ppm", peak.ppm, 2);
        out += ", ";
        AppendJsonNumber(out, "mda", peak.mDa, 2);
        out += "}";
      }
      out += "]}";
    }
  }
  if (columns.score) {
    optionalNumber("score", c.score, 3);
    optionalNumber("share", c.share ? std::optional<double>(100.0 * *c.share) : std::nullopt, 1);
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

CandidateColumns CandidateColumns::Of(const std::vector<QueryResult>& results) {
  CandidateColumns columns;
  for (const QueryResult& result : results) {
    for (const CandidateList& list : result.lists) {
      for (const Candidate& c : list.candidates) {
        columns.isotope = columns.isotope || c.isotopeScore.has_value();
        columns.fragments = columns.fragments || c.fragments.has_value();
        columns.score = columns.score || c.score.has_value();
      }
    }
  }
  return columns;
}

std::vector<std::string> CandidateColumnTitles(CandidateColumns columns) {
  std::vector<std::string> titles = {"query", "label", "measured_mz"};
  if (columns.run) titles.insert(titles.end(), {"retention_time_s", "scans"});
  if (columns.known) titles.insert(titles.end(), {"known_formula", "known_rank"});
  titles.emplace_back("adduct");
  titles.insert(titles.end(), std::begin(kOwnColumns), std::end(kOwnColumns));
  if (columns.isotope) titles.emplace_back("isotope_score");
  if (columns.fragments) titles.insert(titles.end(), {"explained_peaks", "explained_intensity"});
  if (columns.score) titles.insert(titles.end(), {"score", "share"});
  for (const std::string_view rule : kRuleNames) titles.emplace_back(rule);
  if (columns.notes) {
    titles.insert(titles.end(),
                  {"rank", "fit_flags", "element_hints", "cluster_warning", "partner_ions"});
  }
  return titles;
}

std::vector<std::string> CandidateCellTexts(const Candidate& c, CandidateColumns columns) {
  std::vector<std::string> cells;
  ForEachOwnCell(c, columns, [&cells](const auto& append, bool) { append(cells.emplace_back()); });
  return cells;
}

std::optional<std::size_t> KnownFormulaRank(const QueryResult& result, std::string_view formula) {
  const ParsedFormula parsed = ParseFormula(formula);
  const std::string wanted = parsed.formula ? parsed.formula->hillText() : std::string(formula);
  std::optional<double> best;
  bool found = false;
  for (const CandidateList& list : result.lists) {
    for (const Candidate& c : list.candidates) {
      if (c.formula.hillText() != wanted) continue;
      const double score = c.score.value_or(-HUGE_VAL);
      if (!found || score > *best) best = score;
      found = true;
    }
  }
  if (!found) return std::nullopt;
  std::size_t rank = 1;
  for (const CandidateList& list : result.lists) {
    for (const Candidate& c : list.candidates) rank += c.score.value_or(-HUGE_VAL) > *best;
  }
  return rank;
}

std::string CandidateTextHead(OutputFormat format, CandidateColumns columns) {
  if (format == OutputFormat::Json) return "{\"queries\": [";
  std::string out;
  bool first = true;
  for (const std::string& title : CandidateColumnTitles(columns)) {
    if (!first) out += format == OutputFormat::Csv ? ',' : '\t';
    first = false;
    AppendField(out, format, title);
  }
  return out += '\n';
}

QueryTextWriter::QueryTextWriter(std::string& out, std::size_t index, const FindQuery& query,
                                 OutputFormat format, CandidateColumns columns, const Notes& notes,
                                 const KnownFormula* known, const RunPlace* place)
    : out_(out), format_(format), columns_(columns) {
  const std::string knownFormula = known ? known->formula : std::string();
  const std::string knownRank = known && known->rank ? std::to_string(*known->rank) : std::string();
  std::string retentionTime, scans;
  if (place && place->retentionTimeS)
    AppendFixed(retentionTime, *place->retentionTimeS, 3, ZeroSign::Dropped);
  if (place) {
    for (const long long scan : place->scans) {
      if (!scans.empty()) scans += format == OutputFormat::Json ? ", " : ";";
      scans += std::to_string(scan);
    }
  }
  if (format == OutputFormat::Json) {
    out += index ? ",\n  " : "\n  ";
    out += "{\"mz\": ";
    out += MeasuredMzText(query.mz);
    out += ", \"label\": ";
    AppendJsonString(out, query.label, JsonControls::Unicode);
    for (const auto& [key, text] : {std::pair{"element_hints", notes.elementHints},
                                    std::pair{"partner_ions", notes.partnerIons},
                                    std::pair{"cluster_warning", notes.clusterWarning}}) {
      if (text.empty()) continue;
      out += ", \"";
      out += key;
      out += "\": ";
      AppendJsonString(out, text, JsonControls::Unicode);
    }
    if (columns.run) {
      out += ", \"retention_time_s\": ";
      out += retentionTime.empty() ? "null" : retentionTime;
      out += ", \"scans\": [" + scans + "]";
    }
    if (columns.known) {
      out += ", \"known_formula\": ";
      AppendJsonString(out, knownFormula, JsonControls::Unicode);
      out += ", \"known_rank\": ";
      out += knownRank.empty() ? "null" : knownRank;
    }
    if (columns.notes) {
      out += ", \"fit_flags\": [";
      std::string_view flags = notes.fitFlags;
      bool firstFlag = true;
      while (!flags.empty()) {
        const std::size_t end = std::min(flags.find(';'), flags.size());
        if (!firstFlag) out += ", ";
        firstFlag = false;
        AppendJsonString(out, flags.substr(0, end), JsonControls::Unicode);
        flags.remove_prefix(std::min(end + 1, flags.size()));
      }
      out += "]";
    }
    out += ", \"candidates\": [";
    return;
  }
  // The query's own fields, the same on each of its lines.
  const char separator = format == OutputFormat::Csv ? ',' : '\t';
  lead_ = std::to_string(index + 1);
  lead_ += separator;
  AppendField(lead_, format, query.label);
  lead_ += separator;
  AppendField(lead_, format, MeasuredMzText(query.mz));
  lead_ += separator;
  if (columns.run) {
    lead_ += retentionTime;
    lead_ += separator;
    lead_ += scans;
    lead_ += separator;
  }
  if (columns.known) {
    AppendField(lead_, format, knownFormula);
    lead_ += separator;
    lead_ += knownRank;
    lead_ += separator;
  }
  if (columns.notes) {
    for (const std::string_view text :
         {notes.fitFlags, notes.elementHints, notes.clusterWarning, notes.partnerIons}) {
      trail_ += separator;
      AppendField(trail_, format, text);
    }
  }
}

template <typename T>
void QueryTextWriter::append(const T& c) {
  ++rank_;
  if (format_ == OutputFormat::Json) {
    if (!first_) out_ += ", ";
    first_ = false;
    AppendCandidateJson(out_, c, columns_, scratch_);
    if (columns_.notes) {
      out_.pop_back();  // the candidate's closing brace
      out_ += ", \"rank\": " + std::to_string(rank_) + "}";
    }
    return;
  }
  const char separator = format_ == OutputFormat::Csv ? ',' : '\t';
  out_ += lead_;
  AppendField(out_, format_, c.adduct);
  ForEachOwnCell(c, columns_, [&](const auto& write, bool mayEscape) {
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
  if (columns_.notes) {
    out_ += separator;
    out_ += std::to_string(rank_);
    out_ += trail_;
  }
  out_ += '\n';
}

void QueryTextWriter::add(const Candidate& candidate) { append(candidate); }
void QueryTextWriter::add(const CandidateView& candidate) { append(candidate); }

void QueryTextWriter::finish() {
  if (format_ == OutputFormat::Json) out_ += "]}";
}

void AppendQueryText(std::string& out, std::size_t index, const FindQuery& query,
                     const QueryResult& result, OutputFormat format, CandidateColumns columns,
                     const KnownFormula* known, const RunPlace* place) {
  std::string partnerIons;
  for (const CandidateList& list : result.lists) {
    if (list.partnerIons.empty()) continue;
    if (!partnerIons.empty()) partnerIons += "; ";
    partnerIons += list.partnerIons;
  }
  QueryTextWriter writer(out, index, query, format, columns,
                         {result.elementHints, partnerIons, result.clusterWarning, result.fitFlags},
                         known, place);
  for (const CandidateList& list : result.lists) {
    for (const Candidate& c : list.candidates) writer.add(c);
  }
  writer.finish();
}

std::string CandidateTextTail(OutputFormat format, std::size_t queries) {
  if (format != OutputFormat::Json) return {};
  return queries ? "\n]}\n" : "]}\n";
}

std::string FormatCandidates(const std::vector<FindQuery>& queries,
                             const std::vector<QueryResult>& results, OutputFormat format) {
  const std::size_t count = std::min(queries.size(), results.size());
  const CandidateColumns columns = CandidateColumns::Of(results);
  std::string out = CandidateTextHead(format, columns);
  for (std::size_t q = 0; q < count; ++q) {
    AppendQueryText(out, q, queries[q], results[q], format, columns);
  }
  return out + CandidateTextTail(format, count);
}

}  // namespace formivex
