#include "scoring/DiagnosticIons.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "chemistry/Adduct.h"

namespace formivex {
namespace {

// Ions and losses by which collision-induced dissociation names a group. Sources:
// H = Holčapek, Jirásko and Lísa, J. Chromatogr. A 2010, 1217:3908 (typical ions and losses of
// phosphates, sulfates and sulfonates in positive and negative mode); T = Hsu and Turk,
// J. Chromatogr. B 2009, 877:2673 (glycerophospholipids' head-group ions and losses; a
// sodiated phosphatidylcholine loses 59, 183 and 205 u, the last with the Na);
// S = Sun, Dai and Liu, J. Mass Spectrom. 2008, 43:383 (SO2 lost by protonated aromatic
// sulfonamides).
constexpr std::array<DiagnosticIon, 17> kTable = {{
    {"PO3", false, -1, "phosphate"},                         // H: m/z 78.95905
    {"H2PO4", false, -1, "phosphate"},                       // H: m/z 96.96962
    {"HSO4", false, -1, "sulfate"},                          // H: m/z 96.96011
    {"SO3", false, -1, "sulfate or sulfonate"},              // H: SO3-. m/z 79.95736
    {"C3H6O5P", false, -1, "glycerophosphate"},              // T: m/z 152.99583
    {"C2H7NO4P", false, -1, "phosphoethanolamine"},          // T: m/z 140.01182
    {"C5H11NO5P", false, -1, "glycerophosphoethanolamine"},  // T: m/z 196.03803
    {"SO3", true, -1, "sulfate or sulfonate"},               // H: loss of 79.95682 u
    {"HPO3", true, -1, "phosphate"},                         // H: loss of 79.96633 u
    {"C5H15NO4P", false, 1, "phosphocholine"},               // T: m/z 184.07332
    {"C5H14NO4P", true, 1, "phosphocholine"},                // T: loss of 183.06604 u ([M+Na]+)
    {"C5H13NNaO4P", true, 1, "sodium phosphocholine"},       // T: loss of 205.04798 u ([M+Na]+)
    {"C2H8NO4P", true, 1, "phosphoethanolamine"},            // T: loss of 141.01909 u ([M+H]+)
    {"H3PO4", true, 1, "phosphate"},                         // H: loss of 97.97690 u
    {"HPO3", true, 1, "phosphate"},                          // H: loss of 79.96633 u
    {"SO2", true, 1, "sulfonamide or sulfone"},              // S: loss of 63.96190 u
    {"Na", false, 1, "sodium adduct"},                       // H: Na+ m/z 22.98922 of [M+Na]+
}};

std::int64_t CountOf(const Formula& ion, std::string_view symbol) { return ion.count(symbol); }
std::int64_t CountOf(CountsView ion, std::string_view symbol) {
  for (const auto& [s, n] : ion) {
    if (s == symbol) return n;
  }
  return 0;
}

template <typename Ion>
bool Holds(const Ion& ion, const Formula& atoms) {
  return std::all_of(atoms.counts().begin(), atoms.counts().end(),
                     [&](const auto& atom) { return CountOf(ion, atom.first) >= atom.second; });
}

}  // namespace

DiagnosticIons::DiagnosticIons(const ElementTable& table, std::span<const IsotopePeak> fragments,
                               double queryMz, const ScoreModel& model)
    : bonus_(model.diagnosticIonBonus) {
  if (bonus_ == 0.0) return;
  // The fragments as FragmentScorer weighs them: below the precursor, the most intense = 1.
  const double precursorWidth = FragmentHalfWidth(queryMz, model);
  auto isFragment = [&](const IsotopePeak& p) {
    return p.intensity > 0.0 && std::isfinite(p.mz) && p.mz < queryMz - precursorWidth;
  };
  double highest = 0.0;
  for (const IsotopePeak& p : fragments) {
    if (isFragment(p)) highest = std::max(highest, p.intensity);
  }
  if (!(highest > 0.0)) return;
  for (const DiagnosticIon& entry : kTable) {
    const ParsedFormula parsed = ParseFormula(entry.formula);
    if (!parsed.formula) continue;
    const std::optional<double> mass = MonoisotopicMass(*parsed.formula, table);
    if (!mass) continue;  // a catalogue without one of its elements
    const double mz =
        entry.loss ? queryMz - *mass : *mass - static_cast<double>(entry.charge) * kElectronMass;
    if (!(mz > 0.0)) continue;
    const double width = FragmentHalfWidth(mz, model);
    double strongest = 0.0;
    for (const IsotopePeak& p : fragments) {
      if (isFragment(p) && std::abs(p.mz - mz) <= width)
        strongest = std::max(strongest, p.intensity);
    }
    const double relative = strongest / highest;
    if (relative <= 0.0 || relative < model.noiseShare) continue;
    seen_.push_back({*parsed.formula, entry.charge, std::pow(relative, model.intensityExponent)});
  }
}

double DiagnosticIons::Score(const Formula& ion, int charge) const { return ScoreOf(ion, charge); }
double DiagnosticIons::Score(CountsView ion, int charge) const { return ScoreOf(ion, charge); }

template <typename Ion>
double DiagnosticIons::ScoreOf(const Ion& ion, int charge) const {
  if (charge == 0) return 0.0;
  const int sign = charge > 0 ? 1 : -1;
  double weight = 0.0;
  for (const Seen& s : seen_) {
    if (s.charge == sign && Holds(ion, s.atoms)) weight += s.weight;
  }
  return bonus_ * weight;
}

}  // namespace formivex
