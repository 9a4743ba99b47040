#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chemistry/ElementTable.h"
#include "chemistry/Formula.h"
#include "elements/CatalogueEntry.h"

namespace formivex {

/// The chemistry rules a neutral formula can be judged by.
enum class Rule : std::size_t {
  Nitrogen,        ///< nominal mass even exactly when the number of nitrogen atoms is even
  Senior,          ///< Senior's three valence conditions
  Lewis,           ///< every valence satisfied by electron pairs: RDB whole and at least 0
  HydrogenCarbon,  ///< H/C ratio within Kind and Fiehn's common range
  Ratios,          ///< N, O, P, S, F, Cl, Br, Si to C ratios within that common range
  Golden,          ///< Kind and Fiehn's rules 1, 2, 4, 5 and 6 together
};
inline constexpr std::size_t kRuleCount = 6;

/// Names of the rules as the command line and the outputs write them, in Rule order.
inline constexpr std::array<std::string_view, kRuleCount> kRuleNames = {
    "nitrogen", "senior", "lewis", "hc", "ratios", "golden"};

/// One verdict per rule (true: the formula passes), indexed by Rule.
struct RuleVerdicts {
  std::array<bool, kRuleCount> passed{};
  bool operator[](Rule rule) const { return passed[static_cast<std::size_t>(rule)]; }
  friend bool operator==(const RuleVerdicts&, const RuleVerdicts&) = default;
};

/// The rules a candidate must pass, indexed by Rule.
struct RuleSet {
  std::array<bool, kRuleCount> required{};
  bool empty() const;
  bool admits(const RuleVerdicts& verdicts) const;
};

/// Reads a comma-separated list of rule names ("nitrogen,senior", "golden"); an unknown or
/// empty name gives nothing and an error text in `error`.
std::optional<RuleSet> ParseRuleList(std::string_view text, std::string& error);

/// One element of a formula with its catalogue entry (valence, mass number).
struct AtomCount {
  const CatalogueEntry* element = nullptr;
  std::int64_t count = 0;
};

/// The verdicts of every rule on a neutral formula of monoisotopic mass `mass` (u).
/// Elements are recognised by ElementOfSymbol, so isotopes count with their element.
/// Nitrogen rule: the nominal mass (sum of mass numbers) and the number of N atoms have the same
/// parity. Lewis: the sum of valences is even and at least 2·(atoms − 1), i.e. RDB is a whole
/// number of at least 0. Senior (Senior, Am. J. Math. 73 (1951) 663; as used by Kind and Fiehn,
/// BMC Bioinformatics 2007, 8:105, rule 2): the sum of valences is even, at least twice the
/// largest valence, and at least 2·(atoms − 1). Valences are the catalogue's.
/// HC and ratios: Kind and Fiehn 2007, rules 4 and 5, common range (99.7 % of known formulas):
/// H/C 0.2-3.1; N/C <= 1.3, O/C <= 1.2, P/C <= 0.3, S/C <= 0.8, F/C <= 1.5, Cl/C <= 0.8,
/// Br/C <= 0.8, Si/C <= 0.5. Without carbon H/C fails; a ratio with nothing over C passes.
/// Golden: rule 1 (element limits by mass, Table 1), rule 2 (Lewis and Senior), rules 4, 5 and
/// rule 6 (HNOPS probability) of that paper.
RuleVerdicts JudgeFormula(std::span<const AtomCount> atoms, double mass);

/// JudgeFormula for many formulas over the same elements, each element recognised once.
class FormulaJudge {
 public:
  /// The elements in the order of the counts to come; a null entry is not counted.
  explicit FormulaJudge(std::span<const CatalogueEntry* const> elements);
  /// JudgeFormula of counts[i] atoms of element i, mass `mass` (u).
  RuleVerdicts operator()(std::span<const std::int32_t> counts, double mass) const;

 private:
  struct Element {
    bool known = false;
    std::int64_t valence = 0;
    std::int64_t atomicWeight = 0;  ///< mass number
    int counted = -1;               ///< which element the rules count it as, -1: none
  };
  template <typename Count>
  RuleVerdicts judge(std::span<const Count> counts, double mass) const;
  friend RuleVerdicts JudgeFormula(std::span<const AtomCount> atoms, double mass);

  std::vector<Element> elements_;
};

/// The same for a Formula; symbols not in `table` count with valence 0 and mass number 0.
RuleVerdicts JudgeFormula(const Formula& formula, const ElementTable& table, double mass);

}  // namespace formivex
