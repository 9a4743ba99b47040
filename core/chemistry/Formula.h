#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chemistry/ElementTable.h"

namespace formivex {

/// A molecular formula: an atom count for each catalogue symbol ("C", "[13]C", "D", "Cl").
/// Symbols with a count of 0 are not kept; counts may be negative (an adduct's losses).
/// A plain value: copy, compare and store it freely.
class Formula {
 public:
  /// Symbol and count pairs, sorted by the byte order of the symbols, no count of 0.
  using Counts = std::vector<std::pair<std::string, std::int64_t>>;

  Formula() = default;

  /// A formula of symbol and count pairs in any order; repeated symbols add up.
  static Formula FromCounts(Counts counts);

  /// Adds `count` atoms of `symbol` (negative: removes them).
  void add(std::string_view symbol, std::int64_t count);
  /// Count of `symbol`, 0 when absent.
  std::int64_t count(std::string_view symbol) const;
  /// Counts by symbol, in the byte order of the symbol texts.
  const Counts& counts() const { return counts_; }
  bool empty() const { return counts_.empty(); }
  /// True when some symbol has a count below 0.
  bool hasNegativeCount() const;

  Formula& operator+=(const Formula& other);
  Formula& operator-=(const Formula& other);
  /// Every count multiplied by `factor`.
  Formula times(std::int64_t factor) const;

  /// Hill order: C first, then H, then every other symbol in byte order of its text; without
  /// "C" all symbols in byte order (H among them). Isotope symbols sort by their text, so
  /// "[13]C" follows every plain symbol: "C7H10N4O2[13]C". A count of 1 is not written; a
  /// negative count is written with its sign ("H-1").
  std::string hillText() const;
  /// The same, appended to `out`.
  void appendHillText(std::string& out) const;

  friend bool operator==(const Formula&, const Formula&) = default;

 private:
  Counts counts_;
};

/// Symbol and count pairs of a formula held elsewhere, in the byte order of the symbols, no
/// count of 0: a formula's counts without a Formula, for texts of many formulas.
using CountsView = std::span<const std::pair<std::string_view, std::int64_t>>;

/// Formula::hillText of such pairs, appended to `out`.
void AppendHillText(std::string& out, CountsView counts);

/// A formula read from text, or why it could not be read.
struct ParsedFormula {
  std::optional<Formula> formula;
  std::string error;       ///< what is wrong, empty when read
  std::size_t position{};  ///< where, 0-based index into the text

  /// "at position 4: unknown element \"Xx\"" (1-based), for a one-line message.
  std::string message() const;
};

/// Reads a formula such as "C8H10N4O2", "[13]C2H6", "CH3COO" (repeated symbols add up), "D2O".
/// A symbol is an upper-case letter followed by lower-case letters, optionally preceded by a
/// mass number in brackets; a count is a run of decimal digits (up to 1,000,000,000), 1 when
/// absent. With `table`, every symbol must be in the catalogue. An empty text is an error.
ParsedFormula ParseFormula(std::string_view text, const ElementTable* table = nullptr);

/// The ion's formula with its charge: "C8H11N4O2+", "C2H3O2-", "[C50H73N13O12]2+";
/// charge 0 gives the formula alone.
std::string IonText(const Formula& formula, int charge);
/// The same, appended to `out`; of pairs held elsewhere.
void AppendIonText(std::string& out, const Formula& formula, int charge);
void AppendIonText(std::string& out, CountsView counts, int charge);

/// Monoisotopic mass (u): the sum of count times catalogue mass over the symbols in byte order.
/// Nothing when a symbol is not in the catalogue.
std::optional<double> MonoisotopicMass(const Formula& formula, const ElementTable& table);

}  // namespace formivex
