#include "chemistry/FormulaRules.h"

#include <algorithm>
#include <vector>

#include "text/QuotedField.h"

namespace formivex {
namespace {

// Atom counts by element, isotopes included.
struct ElementCounts {
  std::int64_t c = 0, h = 0, n = 0, o = 0, p = 0, s = 0, f = 0, cl = 0, br = 0, si = 0;
};

constexpr std::int64_t ElementCounts::*kCounted[] = {
    &ElementCounts::c,  &ElementCounts::h, &ElementCounts::n, &ElementCounts::o,
    &ElementCounts::p,  &ElementCounts::s, &ElementCounts::f, &ElementCounts::cl,
    &ElementCounts::br, &ElementCounts::si};
constexpr std::string_view kCountedElements[] = {"C", "H", "N",  "O",  "P",
                                                 "S", "F", "Cl", "Br", "Si"};

// Where an element's atoms count in ElementCounts (index into kCounted), -1 for the elements
// no rule names.
int CountedAs(const CatalogueEntry& entry) {
  const std::string_view element = ElementOfSymbol(entry.symbol);
  for (int i = 0; i < 10; ++i) {
    if (kCountedElements[i] == element) return i;
  }
  return -1;
}

// x/C at most `limit`; without carbon only x = 0 passes.
bool RatioAtMost(std::int64_t x, std::int64_t carbon, double limit) {
  if (carbon <= 0) return x <= 0;
  return static_cast<double>(x) <= limit * static_cast<double>(carbon);
}

// Kind and Fiehn 2007, rule 4, common range: 0.2 <= H/C <= 3.1.
bool HydrogenCarbonRule(const ElementCounts& e) {
  if (e.c <= 0) return false;
  const double h = static_cast<double>(e.h), c = static_cast<double>(e.c);
  return h >= 0.2 * c && h <= 3.1 * c;
}

// Kind and Fiehn 2007, rule 5, common range (Table 3).
bool RatiosRule(const ElementCounts& e) {
  return RatioAtMost(e.n, e.c, 1.3) && RatioAtMost(e.o, e.c, 1.2) && RatioAtMost(e.p, e.c, 0.3) &&
         RatioAtMost(e.s, e.c, 0.8) && RatioAtMost(e.f, e.c, 1.5) && RatioAtMost(e.cl, e.c, 0.8) &&
         RatioAtMost(e.br, e.c, 0.8) && RatioAtMost(e.si, e.c, 0.5);
}

// Kind and Fiehn 2007, rule 1 (Table 1): largest element counts by mass range, the larger of the
// DNP and Wiley limits; masses of 3,000 u and more keep the last row.
bool ElementLimitsRule(const ElementCounts& e, double mass) {
  struct Limits {
    double below;
    std::int64_t c, h, n, o, p, s, f, cl, br, si;
  };
  static constexpr Limits kTable[] = {
      {500.0, 39, 72, 20, 20, 9, 10, 16, 10, 5, 8},
      {1000.0, 78, 126, 25, 27, 9, 14, 34, 12, 8, 14},
      {2000.0, 156, 236, 32, 63, 9, 14, 48, 12, 10, 15},
      {3000.0, 180, 236, 48, 78, 9, 14, 48, 12, 10, 15},
  };
  const Limits* row = &kTable[3];
  for (const Limits& limits : kTable) {
    if (mass < limits.below) {
      row = &limits;
      break;
    }
  }
  return e.c <= row->c && e.h <= row->h && e.n <= row->n && e.o <= row->o && e.p <= row->p &&
         e.s <= row->s && e.f <= row->f && e.cl <= row->cl && e.br <= row->br && e.si <= row->si;
}

// Kind and Fiehn 2007, rule 6: HNOPS probability check for several elements in high counts.
bool HnopsRule(const ElementCounts& e) {
  if (e.n > 1 && e.o > 1 && e.p > 1 && e.s > 1 && !(e.n < 10 && e.o < 20 && e.p < 4 && e.s < 3))
    return false;
  if (e.n > 3 && e.o > 3 && e.p > 3 && !(e.n < 11 && e.o < 22 && e.p < 6)) return false;
  if (e.o > 1 && e.p > 1 && e.s > 1 && !(e.o < 14 && e.p < 3 && e.s < 3)) return false;
  if (e.p > 1 && e.s > 1 && e.n > 1 && !(e.p < 3 && e.s < 3 && e.n < 4)) return false;
  if (e.n > 6 && e.o > 6 && e.s > 6 && !(e.n < 19 && e.o < 14 && e.s < 8)) return false;
  return true;
}

}  // namespace

bool RuleSet::empty() const {
  return std::none_of(required.begin(), required.end(), [](bool r) { return r; });
}

bool RuleSet::admits(const RuleVerdicts& verdicts) const {
  for (std::size_t i = 0; i < kRuleCount; ++i) {
    if (required[i] && !verdicts.passed[i]) return false;
  }
  return true;
}

std::optional<RuleSet> ParseRuleList(std::string_view text, std::string& error) {
  RuleSet set;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view name = text.substr(start, comma - start);
    const auto known = std::find(kRuleNames.begin(), kRuleNames.end(), name);
    if (known == kRuleNames.end()) {
      error = "unknown rule " + QuotedField(name) +
              " (rules: nitrogen, senior, lewis, hc, ratios, golden)";
      return std::nullopt;
    }
    set.required[static_cast<std::size_t>(known - kRuleNames.begin())] = true;
    if (comma == text.size()) break;
    start = comma + 1;
  }
  return set;
}

FormulaJudge::FormulaJudge(std::span<const CatalogueEntry* const> elements) {
  elements_.reserve(elements.size());
  for (const CatalogueEntry* entry : elements) {
    if (!entry) {
      elements_.push_back({});
      continue;
    }
    elements_.push_back({true, entry->valence, entry->atomicWeight, CountedAs(*entry)});
  }
}

template <typename Count>
RuleVerdicts FormulaJudge::judge(std::span<const Count> counts, double mass) const {
  std::int64_t valenceSum = 0, atomCount = 0, nominalMass = 0, maxValence = 0;
  ElementCounts e;
  const std::size_t size = std::min(counts.size(), elements_.size());
  for (std::size_t i = 0; i < size; ++i) {
    const Element& element = elements_[i];
    const std::int64_t count = counts[i];
    if (!element.known || count == 0) continue;
    valenceSum += count * element.valence;
    atomCount += count;
    nominalMass += count * element.atomicWeight;
    maxValence = std::max<std::int64_t>(maxValence, element.valence);
    if (element.counted >= 0) e.*kCounted[element.counted] += count;
  }
  const bool evenValences = valenceSum % 2 == 0;
  const bool connected = valenceSum >= 2 * (atomCount - 1);

  RuleVerdicts v;
  auto set = [&v](Rule rule, bool passed) { v.passed[static_cast<std::size_t>(rule)] = passed; };
  set(Rule::Nitrogen, (nominalMass % 2 == 0) == (e.n % 2 == 0));
  set(Rule::Lewis, evenValences && connected);
  set(Rule::Senior, evenValences && valenceSum >= 2 * maxValence && connected);
  set(Rule::HydrogenCarbon, HydrogenCarbonRule(e));
  set(Rule::Ratios, RatiosRule(e));
  set(Rule::Golden, ElementLimitsRule(e, mass) && v[Rule::Lewis] && v[Rule::Senior] &&
                        v[Rule::HydrogenCarbon] && v[Rule::Ratios] && HnopsRule(e));
  return v;
}

RuleVerdicts FormulaJudge::operator()(std::span<const std::int32_t> counts, double mass) const {
  return judge(counts, mass);
}

RuleVerdicts JudgeFormula(std::span<const AtomCount> atoms, double mass) {
  std::vector<const CatalogueEntry*> elements;
  std::vector<std::int64_t> counts;
  elements.reserve(atoms.size());
  counts.reserve(atoms.size());
  for (const AtomCount& atom : atoms) {
    elements.push_back(atom.element);
    counts.push_back(atom.count);
  }
  return FormulaJudge(elements).judge(std::span<const std::int64_t>(counts), mass);
}

RuleVerdicts JudgeFormula(const Formula& formula, const ElementTable& table, double mass) {
  static const CatalogueEntry kUnknown{};
  std::vector<AtomCount> atoms;
  atoms.reserve(formula.counts().size());
  for (const auto& [symbol, count] : formula.counts()) {
    const CatalogueEntry* entry = table.find(symbol);
    atoms.push_back({entry ? entry : &kUnknown, count});
  }
  return JudgeFormula(atoms, mass);
}

}  // namespace formivex
