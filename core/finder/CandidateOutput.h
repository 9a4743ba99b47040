#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "finder/Candidate.h"
#include "finder/FormulaFinder.h"
#include "text/NumberText.h"
#include "text/OutputFormat.h"

namespace formivex {

// Texts of candidate lists (Tsv, Csv or Json; Report is written as Tsv): the command line's
// outputs and a window's export share them.

/// The score columns a candidate text holds, besides the columns every candidate has.
struct CandidateColumns {
  bool isotope = false;    ///< "isotope_score": the query had a measured cluster
  bool fragments = false;  ///< "explained_peaks", "explained_intensity": it had MS/MS peaks
  bool score = false;      ///< "score", "share"
  /// "known_formula", "known_rank" after "measured_mz": a file stated each query's formula.
  /// Never set by Of().
  bool known = false;
  /// "retention_time_s", "scans" after "measured_mz": the queries come from an LC-MS run
  /// (mzML, mzXML). Never set by Of().
  bool run = false;
  /// "rank" (the candidate's place in its query, from 1), then the query's "fit_flags",
  /// "element_hints", "cluster_warning" and "partner_ions" after the rule columns (json: "rank"
  /// in each candidate, "fit_flags" as a list in each query): what a window shows beside a
  /// spectrum's candidates, on each of its rows. Never set by Of().
  bool notes = false;
  /// The columns the candidates of `results` carry values for.
  static CandidateColumns Of(const std::vector<QueryResult>& results);
  friend bool operator==(const CandidateColumns&, const CandidateColumns&) = default;
};

/// The formula a spectrum file states for a query and where its candidates rank it: written
/// beside the query to check a method, never used as input.
struct KnownFormula {
  std::string formula;              ///< as the file states it
  std::optional<std::size_t> rank;  ///< KnownFormulaRank()
};

/// Where a query's spectrum lies in an LC-MS run: the retention time of its first MS/MS scan
/// in seconds and the numbers of the MS/MS scans merged into it.
struct RunPlace {
  std::optional<double> retentionTimeS;
  std::vector<long long> scans;
};

/// Where `formula` ranks among the listed candidates of a query, all adducts together: 1 + the
/// number of candidates scored above the best-scored candidate whose neutral formula is
/// `formula` (compared as Hill text when it reads as a formula, else as given). Nothing when
/// no listed candidate has it; an unscored candidate counts as scored below every score.
std::optional<std::size_t> KnownFormulaRank(const QueryResult& result, std::string_view formula);

/// Column titles of a candidate row, in order: "query", "label", "measured_mz",
/// ["retention_time_s", "scans"], ["known_formula", "known_rank"], "adduct",
/// "formula", "ion", "mass", "mz", "ppm", "mda", "rdb", then as `columns` says "isotope_score",
/// "explained_peaks", "explained_intensity", "score", "share", then one column per rule
/// ("nitrogen", "senior", "lewis", "hc", "ratios", "golden").
std::vector<std::string> CandidateColumnTitles(CandidateColumns columns = {});

/// The texts of a candidate's own columns (from "formula" on): Hill formulas, the adduct,
/// mass and m/z "%.5f", ppm and mDa "%.2f", RDB "%.1f", the isotope score and score "%.3f",
/// explained peaks as a count, explained intensity and share as percentages "%.1f" (empty when
/// the candidate has none), each rule "pass" or "fail".
/// Always "." as the decimal point; never "-0.00".
std::vector<std::string> CandidateCellTexts(const Candidate& candidate,
                                            CandidateColumns columns = {});

/// The measured m/z as given: the shortest text that reads back as the same number.
inline std::string MeasuredMzText(double mz) { return ShortestText(mz); }

/// One text for a whole run: queries[i] answered by results[i].
/// tsv, csv: a header line, then one line per candidate in query order, adduct order, rank
/// order; the query column holds the query's number, from 1. csv quotes fields as needed.
/// json: {"queries": [{"mz": 195.0879, "label": "", "candidates": [{"formula": ..., "ion": ...,
/// "adduct": ..., "mass": ..., "mz": ..., "ppm": ..., "mda": ..., "rdb": ..., "rules":
/// {"nitrogen": true, ...}}]}]}, numbers as JSON numbers, one query per line. The score
/// columns are those of CandidateColumns::Of(results) (tsv, csv: columns after "rdb"; json:
/// keys before "rules", null when missing): "isotope_score"; "fragments": {"peaks": scored,
/// "explained_intensity": percent, "score": term, "explained": [{"mz", "intensity" (highest
/// = 100), "fragment" (the ion, "C5H6N+"), "loss" ("H2O"), "ppm", "mda"}]}; "score", "share"
/// (percent). A query whose cluster shows elements also carries "element_hints", one whose
/// whole spectrum shows partner ions "partner_ions", and one whose cluster belongs to another
/// ion or fits no candidate "cluster_warning" (QueryResult), each after "label".
std::string FormatCandidates(const std::vector<FindQuery>& queries,
                             const std::vector<QueryResult>& results, OutputFormat format);

/// FormatCandidates in pieces, for output written as the queries finish: the head (tsv, csv:
/// the header line; json: the opening), each query's text in order (index from 0), the tail.
/// The score columns must be known before the head. With columns.known, `known` gives the
/// query's known formula (tsv, csv: after "measured_mz", the rank empty when none; json: keys
/// "known_formula" and "known_rank" (null when none) after "label"); null writes them empty.
/// With columns.run, `place` gives the query's place in its run (tsv, csv: the retention time
/// "%.3f" s and the scan numbers joined by ";" after "measured_mz"; json: keys
/// "retention_time_s" (null when none) and "scans" (an array) after "label"); null: empty.
std::string CandidateTextHead(OutputFormat format, CandidateColumns columns);
void AppendQueryText(std::string& out, std::size_t index, const FindQuery& query,
                     const QueryResult& result, OutputFormat format, CandidateColumns columns,
                     const KnownFormula* known = nullptr, const RunPlace* place = nullptr);
std::string CandidateTextTail(OutputFormat format, std::size_t queries);

/// One query's part of FormatCandidates, candidate by candidate, for lists written without
/// being held: construction appends the query's opening to `out`, add() one candidate, finish()
/// the closing. AppendQueryText is one of these over a QueryResult.
class QueryTextWriter {
 public:
  /// What json says of the query besides its candidates (QueryResult); empty: not said.
  struct Notes {
    std::string_view elementHints;
    std::string_view partnerIons;
    std::string_view clusterWarning;
    std::string_view fitFlags;  ///< names joined by ";"
  };
  QueryTextWriter(std::string& out, std::size_t index, const FindQuery& query, OutputFormat format,
                  CandidateColumns columns, const Notes& notes = {},
                  const KnownFormula* known = nullptr, const RunPlace* place = nullptr);
  void add(const Candidate& candidate);
  void add(const CandidateView& candidate);
  void finish();

 private:
  template <typename T>
  void append(const T& candidate);

  std::string& out_;
  OutputFormat format_;
  CandidateColumns columns_;
  bool first_ = true;
  std::string lead_;   ///< tsv, csv: the query's fields before each candidate's
  std::string trail_;  ///< tsv, csv: its notes after them
  std::size_t rank_ = 0;
  std::string scratch_;  ///< one text at a time
};

}  // namespace formivex
