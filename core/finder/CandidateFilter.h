#pragma once

#include <cstdint>

#include "chemistry/FormulaRules.h"
#include "finder/FindSettings.h"

namespace formivex {

/// Which formulas of a box are candidates of a query, beyond their element counts: the one
/// predicate the finder's filter applies and the "why not" answer explains, so that the two
/// never decide apart. A formula M is a candidate under an adduct when every test holds:
///   - InWindow: its ion's m/z lies in the query's window, both ends included;
///   - IonCountHolds: the ion holds no negative count of an atom the adduct takes away;
///   - RdbInRange, ParityHolds: the RDB of the judged neutral lies in [rdbMin, rdbMax] and has
///     the parity asked for;
///   - RulesHold: the judged neutral passes every rule asked for.
/// The judged neutral is the closed-shell molecule the ion stands for: M itself, or M − zH for
/// an ion that carries its own charge (Adduct::judgedHydrogenShift); when M has too few H for
/// it (JudgedHydrogens gives nothing) every rule fails. RDB is handled doubled (2 + Σ n·(v − 2)
/// − shift, a whole number), so parity is exact. Inline: the finder calls these for every
/// formula in a window.
class CandidateFilter {
 public:
  explicit CandidateFilter(const FindSettings& settings)
      : rdbMin_(settings.rdbMin),
        rdbMax_(settings.rdbMax),
        parity_(settings.parity),
        rules_(settings.rules) {}

  static bool InWindow(double mz, const MzWindow& window) {
    return mz >= window.lower && mz <= window.upper;
  }
  /// An adduct that changes an element by `change` atoms (below 0: takes away) of a molecule
  /// taken `multiplier` times that holds `count` of them.
  static bool IonCountHolds(std::int64_t multiplier, std::int64_t count, std::int64_t change) {
    return multiplier * count + change >= 0;
  }
  /// Twice the RDB of the judged neutral: of M's doubled RDB, less the hydrogen shift.
  static std::int64_t JudgedTwiceRdb(std::int64_t twiceRdb, int hydrogenShift) {
    return twiceRdb - hydrogenShift;
  }
  /// The H count of the judged neutral, or -1 when it has none to give (too few H).
  static std::int64_t JudgedHydrogens(std::int64_t hydrogens, int hydrogenShift) {
    const std::int64_t judged = hydrogens + hydrogenShift;
    return judged >= 0 ? judged : -1;
  }

  bool RdbInRange(std::int64_t judgedTwiceRdb) const {
    const double rdb = static_cast<double>(judgedTwiceRdb) * 0.5;
    return !(rdb < rdbMin_ || rdb > rdbMax_);
  }
  bool ParityHolds(std::int64_t judgedTwiceRdb) const {
    const bool whole = judgedTwiceRdb % 2 == 0;
    return !((parity_ == Parity::Even && !whole) || (parity_ == Parity::Odd && whole));
  }
  bool RulesHold(const RuleVerdicts& verdicts) const { return rules_.admits(verdicts); }
  /// Whether `rule` is asked for and the verdicts fail it: one line of RulesHold.
  bool RuleFails(Rule rule, const RuleVerdicts& verdicts) const {
    return rules_.required[static_cast<std::size_t>(rule)] && !verdicts[rule];
  }

 private:
  double rdbMin_;
  double rdbMax_;
  Parity parity_;
  RuleSet rules_;
};

}  // namespace formivex
