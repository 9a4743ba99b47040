#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "chemistry/FormulaRules.h"

namespace formivex {

/// Half-width of the window around a measured m/z: the wider of ppm·10⁻⁶·m/z and mDa·10⁻³.
struct Tolerance {
  double ppm = 5.0;
  double mDa = 0.0;
};

/// The m/z window of a query, both bounds inclusive.
struct MzWindow {
  double lower = 0.0;
  double upper = 0.0;
};

/// The window centred on `measuredMz`: lower = m/z − half-width, upper = m/z + half-width.
MzWindow ComputeMzWindow(double measuredMz, const Tolerance& tolerance);

/// Whole-number or half-integer RDB of the neutral molecule.
enum class Parity { Any, Even, Odd };

/// Orders of a candidate list.
enum class SortKey { AbsPpm, Ppm, Mass, Formula, Rdb, Score };

/// Reads "abs-ppm", "ppm", "mass", "formula", "rdb" or "score".
std::optional<SortKey> ParseSortKey(std::string_view text);
/// Reads "even", "odd" or "any".
std::optional<Parity> ParseParity(std::string_view text);

/// Everything a query applies besides the element box and the adduct.
struct FindSettings {
  Tolerance tolerance;
  double rdbMin = -0.5;  ///< the calculator's own lower limit
  double rdbMax = std::numeric_limits<double>::infinity();
  Parity parity = Parity::Any;
  RuleSet rules;  ///< rules a candidate must pass
  SortKey sort = SortKey::AbsPpm;
  std::optional<std::size_t> limit;  ///< most candidates per list
  /// Without a limit, a list of more candidates than this is refused (CandidateList::overflowed)
  /// rather than exhausting memory.
  std::size_t maxCandidates = 5'000'000;
  /// Candidates handed out as the search finds them, in no set order and none held, `sort`
  /// and `limit` not applied: for a caller that orders and cuts them itself (the query
  /// pipeline). More than maxCandidates are still refused, after those handed out.
  bool unordered = false;
};

}  // namespace formivex
