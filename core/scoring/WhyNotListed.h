#pragma once

#include <limits>
#include <string>
#include <vector>

#include "chemistry/ElementTable.h"
#include "chemistry/Formula.h"
#include "finder/ElementBox.h"
#include "finder/FindSettings.h"
#include "finder/FormulaFinder.h"

namespace formivex {

/// The input a reason names: what would have to change for the formula to be listed.
enum class WhySetting { None, Elements, Adducts, Tolerance, Rdb, Parity, Rules, Limit };

/// A range of a setting, or of what it would have to be; an open end is infinite, an end that
/// does not apply is NaN.
struct WhyRange {
  double low = std::numeric_limits<double>::quiet_NaN();
  double high = std::numeric_limits<double>::quiet_NaN();
};

/// One line of the answer to "why is this formula not listed?", as values: each front end
/// spells it in its own words and names the setting as its user knows it (`--rdb` on the
/// command line, "RDB" and its boxes in the Finder window).
struct WhyLine {
  /// Reasons in the order they are given, the most decisive first, then where a listed
  /// formula stands.
  enum class Kind {
    Element,        ///< an element of the formula is not in the box
    Count,          ///< a count outside the box's range of its element
    NegativeCount,  ///< the adduct takes away atoms the formula does not have
    Window,         ///< the ion's m/z lies outside the query's window
    Rdb,            ///< the RDB outside the range
    Parity,         ///< a whole-number RDB where half-integer is asked for, or the reverse
    Rule,           ///< a rule asked for fails
    Overflow,       ///< the query's list was refused: too many candidates
    Limit,          ///< ranked beyond the limit
    Listed,         ///< listed: rank, score, share
    Outranked,      ///< a candidate listed above it, with the score difference
  };
  Kind kind = Kind::Element;
  std::string formula;  ///< the neutral formula asked about, Hill order
  std::string adduct;   ///< the adduct text; empty for a reason of the formula alone
  /// The figure that decides it, in words that name no setting: "N4" (Element, Count), "m/z
  /// error 12.0 ppm, 2.35 mDa (ion m/z 195.08765, window ±5 ppm)", "RDB 6.0 of M-H", "RDB 6.0
  /// is whole", "fails the hc rule (H/C 4.00, common range 0.2-3.1)", "rank 2 of 4 by score",
  /// "listed: rank 1 of 4 by score, score -1.668, share 93.1 %", "outranked by ...".
  std::string figure;
  WhySetting setting = WhySetting::None;  ///< the setting that excludes it; None when listed
  std::string symbol;                     ///< Element, Count: the element; Rule: the rule's name
  WhyRange now;  ///< Count, Rdb: the setting's range; Limit: high is the limit
  /// The least change that lists it: Element: 0 to the formula's count; Count, Rdb: the range
  /// widened to the formula's; Window: low the ppm, high the mDa it needs at the least (already
  /// rounded up to 1 and 2 decimals); Limit: low the limit it needs.
  WhyRange admits;
  bool far = false;    ///< Window: no tolerance is meant: another formula or ion is
  bool edge = false;   ///< Window: it passes every test but rounds off the window's edge
  bool whole = false;  ///< Parity: the RDB is a whole number
};

/// Why the neutral formula `neutral` is not among the candidates of `query`, or where it stands
/// when it is: every reason, each with the figure that decides it and what to change. A
/// formula is a candidate exactly when CandidateFilter (finder/CandidateFilter.h) and the box
/// admit it, so every test it fails there is a reason here.
/// Reasons of the formula alone (elements, counts) come first, then for each adduct of the
/// query in its order: a negative count, the window, RDB, parity, each rule of
/// `settings.rules` it fails (judged as the finder judges: M − zH for an ion such as [M]+),
/// and the rank beyond `settings.limit`. A listed formula gets its rank, score and share, and
/// the candidates above it (at most 10) with their score differences.
/// `ranked` is what FormulaFinder found for `query` with `box` and `settings`, scored and
/// ordered by `settings.sort` (QueryScorer), not cut to the limit. Elements of `neutral` not in
/// `table` count with mass 0 and valence 0. Never throws for any formula.
std::vector<WhyLine> WhyNotListed(const Formula& neutral, const FindQuery& query,
                                  const QueryResult& ranked, const ElementBox& box,
                                  const FindSettings& settings, const ElementTable& table);

}  // namespace formivex
