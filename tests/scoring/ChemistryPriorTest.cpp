#include <gtest/gtest.h>

#include "chemistry/Formula.h"
#include "scoring/ChemistryPrior.h"
#include "tests/support/ShippedCatalogue.h"

namespace formivex {
namespace {

Candidate MakeCandidate(const char* formula, const char* ion = nullptr) {
  Candidate candidate;
  candidate.formula = *ParseFormula(formula, &Shipped()).formula;
  candidate.ion = ion ? *ParseFormula(ion, &Shipped()).formula : candidate.formula;
  return candidate;
}

// Three graded priors of the formula, by a table: phosphorus without an O or S to bind it (a
// phosphine, a phosphonium ion) costs per such P atom; each O or S atom short of a phosphate's
// three per P costs a little (phosphine oxides pay, phosphates and thiophosphates do not); each
// O atom beyond half the C atoms costs (sugars pay, glycosides and most other compounds do not).
TEST(ChemistryPrior, PhosphorusShortOfOxygenAndOxygenRichFormulas) {
  // bareP: P atoms beyond O + S; shortP: O and S atoms short of three per P (a phosphate's).
  const struct {
    const char* formula;
    double bareP;
    double shortP;
    double oxygenRich;
  } cases[] = {{"C18H15OP", 0, 2, 0},    {"C18H15P", 1, 3, 0},     {"C29H58OP2", 1, 5, 0},
               {"C6H15PS", 0, 2, 0},     {"C10H15O3PS2", 0, 0, 0}, {"C31H52N2P2", 2, 6, 0},
               {"C10H14N5O7P", 0, 0, 2}, {"C2H8NO2PS", 0, 0, 1},   {"C6H12O6", 0, 0, 3},
               {"C21H20O10", 0, 0, 0},   {"C9H16O9", 0, 0, 4.5},   {"C8H18N4O2", 0, 0, 0}};
  const ScoreModel model;
  ScoreModel without = model;
  without.barePhosphorusPenalty = 0.0;
  without.phosphateOxygenPenalty = 0.0;
  without.oxygenRichPenalty = 0.0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    const Candidate candidate = MakeCandidate(c.formula);
    EXPECT_NEAR(ChemistryPrior(candidate, model) - ChemistryPrior(candidate, without),
                c.bareP * model.barePhosphorusPenalty + c.shortP * model.phosphateOxygenPenalty +
                    c.oxygenRich * model.oxygenRichPenalty,
                1e-12);
  }
}

// Each element beyond C, H, N, O costs once for being there and again for each further atom,
// by element; an isotope counts with its element, so a label changes nothing.
TEST(ChemistryPrior, ElementsBeyondCHNOCostOnceAndPerFurtherAtom) {
  const struct {
    const char* formula;
    double p, pAtoms, s, sAtoms, halogens, halogenAtoms, other, otherAtoms;
  } cases[] = {
      {"C8H10N4O2", 0, 0, 0, 0, 0, 0, 0, 0},     {"C6D6", 0, 0, 0, 0, 0, 0, 0, 0},
      {"C5[13]CH6O", 0, 0, 0, 0, 0, 0, 0, 0},    {"C6H5Cl", 0, 0, 0, 0, 1, 0, 0, 0},
      {"C6H5[37]Cl", 0, 0, 0, 0, 1, 0, 0, 0},    {"C6H4Cl[37]Cl", 0, 0, 0, 0, 1, 1, 0, 0},
      {"C7H4ClF3", 0, 0, 0, 0, 2, 2, 0, 0},      {"C2H6S2", 0, 0, 1, 1, 0, 0, 0, 0},
      {"C10H16N5O13P3", 1, 2, 0, 0, 0, 0, 0, 0}, {"C10H15O3PS2", 1, 0, 1, 1, 0, 0, 0, 0},
      {"C8H24O4Si4", 0, 0, 0, 0, 0, 0, 1, 3},    {"C7H5NaO2", 0, 0, 0, 0, 0, 0, 1, 0},
  };
  const ScoreModel model;
  ScoreModel without = model;
  without.phosphorusPenalty = without.phosphorusAtomPenalty = 0.0;
  without.sulfurPenalty = without.sulfurAtomPenalty = 0.0;
  without.halogenPenalty = without.halogenAtomPenalty = 0.0;
  without.otherElementPenalty = without.rareAtomPenalty = 0.0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    const Candidate candidate = MakeCandidate(c.formula);
    EXPECT_NEAR(ChemistryPrior(candidate, model) - ChemistryPrior(candidate, without),
                c.p * model.phosphorusPenalty + c.pAtoms * model.phosphorusAtomPenalty +
                    c.s * model.sulfurPenalty + c.sAtoms * model.sulfurAtomPenalty +
                    c.halogens * model.halogenPenalty + c.halogenAtoms * model.halogenAtomPenalty +
                    c.other * model.otherElementPenalty + c.otherAtoms * model.rareAtomPenalty,
                1e-12);
  }
}

// A molecule without N, O, S or P has no site to take or lose a proton or bind Na+: as such an
// adduct it pays; as its own cation it does not, nor does any molecule with a site.
TEST(ChemistryPrior, AnAdductNeedsAChargeSite) {
  const struct {
    const char* formula;
    const char* ion;
    bool pays;
  } cases[] = {
      {"C10H16", "C10H17", true},     // [M+H]+ of a terpene hydrocarbon
      {"C6H4Cl2", "C6H3Cl2", true},   // [M-H]- of a dichlorobenzene
      {"C10H16", "C10H16", false},    // [M]+. : the molecule is the ion
      {"C24H20P", "C24H20P", false},  // tetraphenylphosphonium, its own cation
      {"C10H16O", "C10H17O", false},  // [M+H]+ at the O
      {"C9H11N", "C9H12N", false},    // [M+H]+ at the N
      {"C6H6S", "C6H5S", false},      // [M-H]- of thiophenol
      {"C12H10", "C12H10Na", true},   // [M+Na]+ of a bare arene
  };
  const ScoreModel model;
  ScoreModel without = model;
  without.noChargeSitePenalty = 0.0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ion);
    const Candidate candidate = MakeCandidate(c.formula, c.ion);
    EXPECT_NEAR(ChemistryPrior(candidate, model) - ChemistryPrior(candidate, without),
                c.pays ? model.noChargeSitePenalty : 0.0, 1e-12);
  }
}

}  // namespace
}  // namespace formivex
