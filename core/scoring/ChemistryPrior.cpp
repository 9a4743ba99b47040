#include "scoring/ChemistryPrior.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "chemistry/ElementTable.h"

namespace formivex {
namespace {

// `formula`: (symbol, count) pairs; `ownIon`: the ion holds exactly the molecule's atoms.
template <typename Counts>
double PriorOf(const Counts& formula, bool ownIon, const RuleVerdicts& rules,
               const ScoreModel& model) {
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
  // Atoms by element, isotopes with their element: a formula holds a few elements, so a short
  // list searched in order does.
  std::array<std::pair<std::string_view, std::int64_t>, 24> atoms{};
  std::size_t elements = 0;
  for (const auto& [symbol, count] : formula) {
    if (count <= 0) continue;
    const std::string_view element = ElementOfSymbol(symbol);
    std::size_t k = 0;
    while (k < elements && atoms[k].first != element) ++k;
    if (k == elements) {
      if (elements == atoms.size()) continue;
      atoms[elements++] = {element, 0};
    }
    atoms[k].second += count;
  }
  auto countOf = [&](std::string_view element) {
    for (std::size_t k = 0; k < elements; ++k) {
      if (atoms[k].first == element) return atoms[k].second;
    }
    return std::int64_t{0};
  };
  for (std::size_t k = 0; k < elements; ++k) {
    const auto& [element, count] = atoms[k];
    if (element == "C" || element == "H" || element == "N" || element == "O") continue;
    const bool halogen = IsHalogen(element);
    prior += element == "P"   ? model.phosphorusPenalty
             : element == "S" ? model.sulfurPenalty
             : halogen        ? model.halogenPenalty
                              : model.otherElementPenalty;
    const double further = element == "P"   ? model.phosphorusAtomPenalty
                           : element == "S" ? model.sulfurAtomPenalty
                           : halogen        ? model.halogenAtomPenalty
                                            : model.rareAtomPenalty;
    prior += further * static_cast<double>(count - 1);
  }
  const double carbon = static_cast<double>(countOf("C"));
  const double nitrogenExcess = static_cast<double>(countOf("N")) - (0.5 * carbon + 1.0);
  const double oxygenExcess = static_cast<double>(countOf("O")) - (carbon + 2.0);
  if (nitrogenExcess > 0) prior += model.nitrogenExcessPenalty * nitrogenExcess;
  prior += model.nitrogenAtomPenalty * static_cast<double>(countOf("N"));
  if (oxygenExcess > 0) prior += model.oxygenExcessPenalty * oxygenExcess;
  const double oxygenRich = static_cast<double>(countOf("O")) - 0.5 * carbon;
  if (oxygenRich > 0) prior += model.oxygenRichPenalty * oxygenRich;
  const std::int64_t bareP = countOf("P") - countOf("O") - countOf("S");
  if (bareP > 0) prior += model.barePhosphorusPenalty * static_cast<double>(bareP);
  const std::int64_t shortOfPhosphate = 3 * countOf("P") - countOf("O") - countOf("S");
  if (shortOfPhosphate > 0) {
    prior += model.phosphateOxygenPenalty * static_cast<double>(shortOfPhosphate);
  }
  const bool chargeSite =
      countOf("N") > 0 || countOf("O") > 0 || countOf("S") > 0 || countOf("P") > 0;
  // An adduct that adds or takes atoms charges the molecule at a site; a molecule that is its
  // own ion needs none.
  if (!chargeSite && !ownIon) prior += model.noChargeSitePenalty;
  return prior;
}

}  // namespace

double ChemistryPrior(const Candidate& candidate, const ScoreModel& model) {
  return PriorOf(candidate.formula.counts(), candidate.ion.counts() == candidate.formula.counts(),
                 candidate.rules, model);
}

double ChemistryPrior(const CandidateView& candidate, const ScoreModel& model) {
  const bool ownIon = std::equal(candidate.ion.begin(), candidate.ion.end(),
                                 candidate.formula.begin(), candidate.formula.end());
  return PriorOf(candidate.formula, ownIon, candidate.rules, model);
}

}  // namespace formivex
