#include "scoring/ChemistryPrior.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string_view>

#include "finder/ElementTable.h"

namespace formivex {
namespace {}  // namespace

double ChemistryPrior(const Candidate& candidate, const ScoreModel& model) {
  const RuleVerdicts& rules = candidate.rules;
  double prior = 0.0;
  if (!rules[Rule::Lewis]) prior += model.lewisPenalty;
  if (rules[Rule::Lewis] && !rules[Rule::Senior]) prior += model.seniorPenalty;
  if (!rules[Rule::HydrogenCarbon]) prior += model.hcPenalty;
  if (!rules[Rule::Ratios]) prior += model.ratiosPenalty;
  // Golden holds Lewis, Senior, H/C and ratios: only its own parts count here.
  if (rules[Rule::Lewis] && rules[Rule::Senior] && rules[Rule::HydrogenCarbon] &&
      rules[Rule::Ratios] && !rules[Rule::Golden]) {
    prior += model.goldenPenalty;
  }
  // Atoms by element, isotopes with their element.
  std::map<std::string_view, std::int64_t> atoms;
  for (const auto& [symbol, count] : candidate.formula.counts()) {
    if (count > 0) atoms[ElementOfSymbol(symbol)] += count;
  }
  auto countOf = [&atoms](std::string_view element) {
    const auto found = atoms.find(element);
    return found == atoms.end() ? std::int64_t{0} : found->second;
  };
  for (const auto& [element, count] : atoms) {
    if (element == "C" || element == "H" || element == "N" || element == "O") continue;
    const bool halogen = element == "F" || element == "Cl" || element == "Br" || element == "I";
    prior += element == "P"   ? model.phosphorusPenalty
             : element == "S" ? model.sulfurPenalty
             : halogen        ? model.halogenPenalty
                              : model.otherElementPenalty;
    prior += model.rareAtomPenalty * static_cast<double>(count - 1);
  }
  const double carbon = static_cast<double>(countOf("C"));
  const double nitrogenExcess = static_cast<double>(countOf("N")) - (0.5 * carbon + 1.0);
  const double oxygenExcess = static_cast<double>(countOf("O")) - (carbon + 2.0);
  if (nitrogenExcess > 0) prior += model.nitrogenExcessPenalty * nitrogenExcess;
  prior += model.nitrogenAtomPenalty * static_cast<double>(countOf("N"));
  if (oxygenExcess > 0) prior += model.oxygenExcessPenalty * oxygenExcess;
  return prior;
}

}  // namespace formivex
