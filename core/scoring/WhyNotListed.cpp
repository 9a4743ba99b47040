#include "scoring/WhyNotListed.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "chemistry/FormulaRules.h"
#include "finder/CandidateFilter.h"
#include "finder/CandidateOutput.h"
#include "text/NumberText.h"

namespace formivex {
namespace {

// Candidates above a listed formula that are named, the first by rank.
constexpr std::size_t kOutrankedShown = 10;

// An m/z error beyond this is no matter of tolerance (no instrument errs by 0.1 %): another
// formula or ion is meant.
constexpr double kFarPpm = 1000.0;

std::string Fixed(double value, int decimals) {
  return FixedText(value, decimals, ZeroSign::Dropped);
}

// The smallest value of `decimals` decimals that is at least `value`: a tolerance that reaches.
double AtLeast(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::ceil(value * scale * (1.0 + 1e-12)) / scale;
}

// A setting as the command line takes it back: "5", "2.5", empty for no bound.
std::string Setting(double value) { return std::isfinite(value) ? MeasuredMzText(value) : ""; }

std::string WindowText(const Tolerance& tolerance) {
  const std::string ppm = "±" + Setting(tolerance.ppm) + " ppm";
  const std::string mDa = "±" + Setting(tolerance.mDa) + " mDa";
  if (tolerance.ppm > 0 && tolerance.mDa > 0) return ppm + " or " + mDa + ", the wider";
  return tolerance.mDa > 0 ? mDa : ppm;
}

std::string SortName(SortKey key) {
  switch (key) {
    case SortKey::Score:
      return "score";
    case SortKey::AbsPpm:
      return "|ppm|";
    case SortKey::Ppm:
      return "ppm";
    case SortKey::Mass:
      return "mass";
    case SortKey::Formula:
      return "formula";
    case SortKey::Rdb:
      return "RDB";
  }
  return "score";
}

std::string CountText(std::string_view symbol, std::int64_t count) {
  return std::string(symbol) + std::to_string(count);
}

// Atoms of `formula` counted as the rules count them: every isotope with its element.
std::int64_t ElementCount(const Formula& formula, std::string_view element) {
  std::int64_t n = 0;
  for (const auto& [symbol, count] : formula.counts()) {
    if (ElementOfSymbol(symbol) == element) n += count;
  }
  return n;
}

// Element to C ratios at most this in 99.7 % of known formulas (Kind and Fiehn, BMC
// Bioinformatics 2007, 8:105, rule 5, common range), as FormulaRules judges them.
struct RatioLimit {
  const char* element;
  double most;
};
constexpr RatioLimit kRatioLimits[] = {{"N", 1.3}, {"O", 1.2},  {"P", 0.3},  {"S", 0.8},
                                       {"F", 1.5}, {"Cl", 0.8}, {"Br", 0.8}, {"Si", 0.5}};

// The figure that decides a rule's verdict on the judged neutral `judged`.
std::string RuleFigure(Rule rule, const Formula& judged, const ElementTable& table,
                       const RuleVerdicts& verdicts) {
  std::int64_t nominal = 0, valences = 0, atoms = 0, largest = 0;
  for (const auto& [symbol, count] : judged.counts()) {
    const CatalogueEntry* entry = table.find(symbol);
    if (!entry) continue;
    nominal += count * entry->atomicWeight;
    valences += count * entry->valence;
    atoms += count;
    largest = std::max<std::int64_t>(largest, entry->valence);
  }
  const std::int64_t carbon = ElementCount(judged, "C");
  switch (rule) {
    case Rule::Nitrogen:
      return "nominal mass " + std::to_string(nominal) + " with N " +
             std::to_string(ElementCount(judged, "N"));
    case Rule::Lewis:
    case Rule::Senior:
      return "valence sum " + std::to_string(valences) + ", " + std::to_string(atoms) +
             " atoms, largest valence " + std::to_string(largest) + "; RDB " +
             Fixed(0.5 * static_cast<double>(valences - 2 * atoms + 2), 1);
    case Rule::HydrogenCarbon:
      if (carbon == 0) return "no carbon";
      return "H/C " +
             Fixed(static_cast<double>(ElementCount(judged, "H")) / static_cast<double>(carbon),
                   2) +
             ", common range 0.2-3.1";
    case Rule::Ratios: {
      std::string text;
      for (const RatioLimit& limit : kRatioLimits) {
        const std::int64_t n = ElementCount(judged, limit.element);
        if (n == 0 || carbon == 0) continue;
        const double ratio = static_cast<double>(n) / static_cast<double>(carbon);
        if (ratio <= limit.most) continue;
        if (!text.empty()) text += ", ";
        text +=
            std::string(limit.element) + "/C " + Fixed(ratio, 2) + " above " + Setting(limit.most);
      }
      return text.empty() ? "element ratios to C" : text;
    }
    case Rule::Golden: {
      std::string parts;
      for (const Rule part : {Rule::Lewis, Rule::Senior, Rule::HydrogenCarbon, Rule::Ratios}) {
        if (verdicts[part]) continue;
        if (!parts.empty()) parts += ", ";
        parts += kRuleNames[static_cast<std::size_t>(part)];
      }
      return parts.empty() ? "element counts for its mass or HNOPS probability"
                           : "its parts " + parts + " fail";
    }
  }
  return {};
}

// The answer for one formula, written reason by reason: what the box says of the formula
// alone, then for each adduct what the filter says, then where it stands in its list.
class WhyAnswer {
 public:
  WhyAnswer(const Formula& neutral, const FindQuery& query, const ElementBox& box,
            const FindSettings& settings, const ElementTable& table)
      : neutral_(neutral),
        name_(neutral.hillText()),
        query_(query),
        box_(box),
        settings_(settings),
        table_(table),
        filter_(settings),
        hydrogen_(table.find("H")) {}

  // The formula's elements against the box, and its mass and doubled RDB for what follows.
  void BoxReasons() {
    const ElementBox& box = box_;
    const ElementTable& table = table_;
    const Formula& neutral = neutral_;
    // The formula alone: its elements against the box.
    for (const auto& [symbol, count] : neutral.counts()) {
      const bool found =
          std::any_of(box.elements.begin(), box.elements.end(),
                      [&](const ElementRange& r) { return r.element.symbol == symbol; });
      if (found) continue;
      inBox_ = false;
      WhyLine& line =
          Add(WhyLine::Kind::Element, {}, CountText(symbol, count), WhySetting::Elements);
      line.symbol = symbol;
      line.admits = {0.0, static_cast<double>(count)};
    }
    for (const ElementRange& range : box.elements) {
      const std::int64_t count = neutral.count(range.element.symbol);
      if (count >= range.minCount && count <= range.maxCount) continue;
      const std::string& symbol = range.element.symbol;
      WhyLine& line = Add(WhyLine::Kind::Count, {}, CountText(symbol, count), WhySetting::Elements);
      line.symbol = symbol;
      line.now = {static_cast<double>(range.minCount), static_cast<double>(range.maxCount)};
      line.admits = {static_cast<double>(std::min<std::int64_t>(range.minCount, count)),
                     static_cast<double>(std::max<std::int64_t>(range.maxCount, count))};
    }
    fits_ = lines_.empty();
    // Its mass as the search sums it (over the box's elements in box order) when it fits the box.
    if (inBox_) {
      for (const ElementRange& range : box.elements)
        mass_ += static_cast<double>(neutral.count(range.element.symbol)) * range.element.exactMass;
    } else {
      mass_ = MonoisotopicMass(neutral, table).value_or(0.0);
    }
    for (const auto& [symbol, count] : neutral.counts()) {
      if (const CatalogueEntry* entry = table.find(symbol))
        twiceRdb_ += count * (entry->valence - 2);
    }
    boxHasHydrogen_ = std::any_of(box.elements.begin(), box.elements.end(),
                                  [](const ElementRange& r) { return r.element.symbol == "H"; });
  }

  // What the filter says under one adduct; true when it admits the formula.
  bool AdductReasons(const Adduct& adduct) {
    const std::size_t before = lines_.size();
    const Formula& neutral = neutral_;
    const FindQuery& query = query_;
    const FindSettings& settings = settings_;
    const ElementTable& table = table_;
    for (const auto& [symbol, change] : adduct.change.counts()) {
      if (change >= 0) continue;
      const std::int64_t held = std::int64_t{adduct.multiplier} * neutral.count(symbol);
      if (CandidateFilter::IonCountHolds(adduct.multiplier, neutral.count(symbol), change))
        continue;
      Add(WhyLine::Kind::NegativeCount, adduct.text,
          "the adduct takes away " + CountText(symbol, -change) + " and " +
              (adduct.multiplier > 1 ? std::to_string(adduct.multiplier) + "M" : "M") + " holds " +
              CountText(symbol, held) + ": the ion would hold " + CountText(symbol, held + change),
          WhySetting::Adducts);
    }

    const double mz = IonMz(adduct, mass_);
    const MzWindow window = ComputeMzWindow(query.mz, settings.tolerance);
    if (!CandidateFilter::InWindow(mz, window)) {
      const double delta = query.mz - mz;
      const double neededPpm = std::abs(delta) / query.mz * 1e6;
      WhyLine& line = Add(WhyLine::Kind::Window, adduct.text,
                          "m/z error " + Fixed(delta / mz * 1e6, 1) + " ppm, " +
                              Fixed(delta * 1e3, 2) + " mDa (ion m/z " + Fixed(mz, 5) +
                              ", window " + WindowText(settings.tolerance) + ")",
                          WhySetting::Tolerance);
      line.far = neededPpm > kFarPpm;
      if (!line.far) line.admits = {AtLeast(neededPpm, 1), AtLeast(std::abs(delta) * 1e3, 2)};
    }

    // RDB, parity and rules judge the closed-shell neutral the ion stands for (Adduct).
    const int shift = adduct.judgedHydrogenShift();
    const std::int64_t judgedTwice = CandidateFilter::JudgedTwiceRdb(twiceRdb_, shift);
    const double rdb = static_cast<double>(judgedTwice) * 0.5;
    std::string judged;  // "M-H" for [M]+, empty for M itself
    if (shift != 0) {
      judged = shift < 0 ? "M-" : "M+";
      if (std::abs(shift) > 1) judged += std::to_string(std::abs(shift));
      judged += 'H';
    }
    const std::string rdbText = "RDB " + Fixed(rdb, 1) + (judged.empty() ? "" : " of " + judged);
    if (!filter_.RdbInRange(judgedTwice)) {
      WhyLine& line = Add(WhyLine::Kind::Rdb, adduct.text, rdbText, WhySetting::Rdb);
      line.now = {settings.rdbMin, settings.rdbMax};
      line.admits = {std::min(settings.rdbMin, rdb), std::max(settings.rdbMax, rdb)};
    }
    if (!filter_.ParityHolds(judgedTwice)) {
      const bool whole = judgedTwice % 2 == 0;
      WhyLine& line =
          Add(WhyLine::Kind::Parity, adduct.text,
              rdbText + " is " + (whole ? "whole" : "half-integer"), WhySetting::Parity);
      line.whole = whole;
    }

    if (!settings.rules.empty()) {
      Formula closedShell = neutral;
      std::optional<RuleVerdicts> verdicts;
      if (shift == 0) {
        verdicts = JudgeFormula(closedShell, table, mass_);
      } else if (boxHasHydrogen_ && hydrogen_ &&
                 CandidateFilter::JudgedHydrogens(neutral.count("H"), shift) >= 0) {
        closedShell.add("H", shift);
        verdicts = JudgeFormula(closedShell, table, mass_ + shift * hydrogen_->exactMass);
      }
      for (std::size_t r = 0; r < kRuleCount; ++r) {
        const Rule rule = static_cast<Rule>(r);
        if (!filter_.RuleFails(rule, verdicts.value_or(RuleVerdicts{}))) continue;
        const std::string ruleName(kRuleNames[r]);
        const std::string figure = verdicts ? RuleFigure(rule, closedShell, table, *verdicts)
                                            : "no closed-shell neutral: too few H";
        WhyLine& line = Add(WhyLine::Kind::Rule, adduct.text,
                            "fails the " + ruleName + " rule" +
                                (judged.empty() ? "" : " for " + judged) + " (" + figure + ")",
                            WhySetting::Rules);
        line.symbol = ruleName;
      }
    }
    mz_ = mz;
    return fits_ && lines_.size() == before;
  }

  // Where a formula the filter admits stands in `list` (null: no list for its adduct).
  void Standing(const Adduct& adduct, const CandidateList* list) {
    const Formula& neutral = neutral_;
    const FindSettings& settings = settings_;
    const double mz = mz_;
    // It passes every test: where it stands in its list.
    if (list && list->overflowed) {
      Add(WhyLine::Kind::Overflow, adduct.text,
          "the list was refused: more than " + std::to_string(settings.maxCandidates) +
              " candidates",
          WhySetting::Tolerance);
      return;
    }
    const std::vector<Candidate> none;
    const std::vector<Candidate>& candidates = list ? list->candidates : none;
    const auto found = std::find_if(candidates.begin(), candidates.end(),
                                    [&](const Candidate& c) { return c.formula == neutral; });
    if (found == candidates.end()) {
      // Only a rounding at the window's very edge can get here.
      WhyLine& line = Add(WhyLine::Kind::Window, adduct.text,
                          "its ion m/z " + Fixed(mz, 5) + " lies on the edge of the window " +
                              WindowText(settings.tolerance),
                          WhySetting::Tolerance);
      line.edge = true;
      return;
    }
    const std::size_t rank = static_cast<std::size_t>(found - candidates.begin()) + 1;
    const std::string rankText = "rank " + std::to_string(rank) + " of " +
                                 std::to_string(candidates.size()) + " by " +
                                 SortName(settings.sort);
    if (settings.limit && rank > *settings.limit) {
      WhyLine& line = Add(WhyLine::Kind::Limit, adduct.text, rankText, WhySetting::Limit);
      line.now = {0.0, static_cast<double>(*settings.limit)};
      line.admits = {static_cast<double>(rank), static_cast<double>(rank)};
      return;
    }
    const auto scoreText = [](const Candidate& c) {
      return c.score ? Fixed(*c.score, 3) : std::string("none");
    };
    Add(WhyLine::Kind::Listed, adduct.text,
        "listed: " + rankText + ", score " + scoreText(*found) + ", share " +
            (found->share ? Fixed(100.0 * *found->share, 1) + " %" : std::string("none")));
    for (std::size_t k = 0; k + 1 < rank && k < kOutrankedShown; ++k) {
      const Candidate& above = candidates[k];
      std::string difference;
      if (above.score && found->score) {
        const std::string d = Fixed(*above.score - *found->score, 3);
        difference = ", " + (d[0] == '-' ? d : "+" + d);
      }
      Add(WhyLine::Kind::Outranked, adduct.text,
          "outranked by " + above.formula.hillText() + " (rank " + std::to_string(k + 1) +
              ", score " + scoreText(above) + difference + ")");
    }
    if (rank - 1 > kOutrankedShown) {
      Add(WhyLine::Kind::Outranked, adduct.text,
          "outranked by " + std::to_string(rank - 1 - kOutrankedShown) + " more");
    }
  }

  std::vector<WhyLine> Lines() && { return std::move(lines_); }

 private:
  WhyLine& Add(WhyLine::Kind kind, const std::string& adduct, std::string figure,
               WhySetting setting = WhySetting::None) {
    WhyLine& line = lines_.emplace_back();
    line.kind = kind;
    line.formula = name_;
    line.adduct = adduct;
    line.figure = std::move(figure);
    line.setting = setting;
    return line;
  }

  const Formula& neutral_;
  const std::string name_;
  const FindQuery& query_;
  const ElementBox& box_;
  const FindSettings& settings_;
  const ElementTable& table_;
  const CandidateFilter filter_;
  const CatalogueEntry* hydrogen_;
  std::vector<WhyLine> lines_;
  bool inBox_ = true;  // every element of the formula is in the box
  bool fits_ = false;  // and every count within its range
  bool boxHasHydrogen_ = false;
  double mass_ = 0.0;          // M as the search sums it, u
  std::int64_t twiceRdb_ = 2;  // of M
  double mz_ = 0.0;            // the ion's m/z under the last adduct asked about
};

}  // namespace

std::vector<WhyLine> WhyNotListed(const Formula& neutral, const FindQuery& query,
                                  const QueryResult& ranked, const ElementBox& box,
                                  const FindSettings& settings, const ElementTable& table) {
  WhyAnswer answer(neutral, query, box, settings, table);
  answer.BoxReasons();
  for (std::size_t a = 0; a < query.adducts.size(); ++a) {
    if (!answer.AdductReasons(query.adducts[a])) continue;
    answer.Standing(query.adducts[a], a < ranked.lists.size() ? &ranked.lists[a] : nullptr);
  }
  return std::move(answer).Lines();
}

}  // namespace formivex
