#pragma once

#include <string>
#include <vector>

#include "chemistry/ElementTable.h"
#include "chemistry/Formula.h"
#include "finder/ElementBox.h"
#include "finder/FindSettings.h"
#include "finder/FormulaFinder.h"

namespace formivex {

/// One line of the answer to "why is this formula not listed?".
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
  std::string adduct;  ///< the adduct text; empty for a reason of the formula alone
  std::string text;    ///< the whole line as written, without the line break
};

/// Why the neutral formula `neutral` is not among the candidates of `query`, or where it stands
/// when it is: every reason, each with the figure that decides it and what to change, e.g.
///   "C8H10N4O2 [M+H]+: not listed: m/z error 12.3 ppm, 2.41 mDa (ion m/z 195.08765, window
///    ±5 ppm); widen --ppm to at least 12.4 or --mda to at least 2.41"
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
