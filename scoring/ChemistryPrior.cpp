#include "scoring/ChemistryPrior.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "finder/ElementTable.h"

namespace formivex {
namespace {

constexpr std::array<std::string_view, 7> kRareElements = {"P", "S", "F", "Cl", "Br", "I", "Si"};

}  // namespace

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
  std::array<bool, kRareElements.size()> present{};
  for (const auto& [symbol, count] : candidate.formula.counts()) {
    const std::string_view element = ElementOfSymbol(symbol);
    const auto rare = std::find(kRareElements.begin(), kRareElements.end(), element);
    if (rare == kRareElements.end() || count <= 0) continue;
    prior += model.rareAtomPenalty * static_cast<double>(count);
    present[static_cast<std::size_t>(rare - kRareElements.begin())] = true;
  }
  prior += model.rareElementPenalty *
           static_cast<double>(std::count(present.begin(), present.end(), true));
  return prior;
}

}  // namespace formivex
