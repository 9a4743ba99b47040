#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "finder/ElementBox.h"
#include "scoring/DiagnosticIons.h"
#include "scoring/QueryScorer.h"
#include "tests/support/ShippedCatalogue.h"

namespace formivex {
namespace {

Formula F(std::string_view text) { return ParseFormula(text).formula.value(); }

// Which candidate ions gain from which peaks: an ion gains when it holds the atoms of a
// diagnostic ion or loss seen, of its own polarity; the weight follows the peak's intensity.
TEST(DiagnosticIons, AnIonGainsOnlyFromGroupsItHolds) {
  struct Case {
    const char* what;
    std::vector<IsotopePeak> peaks;
    double queryMz;
    const char* ion;
    int charge;
    double weight;  // expected Σ w, 0: no gain
  };
  const std::vector<Case> cases = {
      {"PO3- and H2PO4- for a phosphate anion",
       {{78.9591, 100}, {96.9696, 25}},
       153.0322,
       "C4H10O4P",
       -1,
       1.5},
      {"the same peaks for the CCl anion 0.18 mDa away",
       {{78.9591, 100}, {96.9696, 25}},
       153.0322,
       "C5H10ClO3",
       -1,
       0.0},
      {"negative-mode ions say nothing of a cation",
       {{78.9591, 100}},
       153.0322,
       "C4H12O4P",
       1,
       0.0},
      {"HSO4- for a sulfate, not for a phosphate (9.5 mDa away)",
       {{96.9601, 100}},
       200.0,
       "C4H9O5S",
       -1,
       1.0},
      {"HSO4- does not name a phosphate", {{96.9601, 100}}, 200.0, "C4H10O5P", -1, 0.0},
      {"the loss of H3PO4 from a protonated phosphate",
       {{100.0, 100}},
       197.9769,
       "C4H14O5P",
       1,
       1.0},
      {"the loss of SO2 from a protonated sulfonamide",
       {{186.0, 100}, {250.0, 50}},
       249.9619,
       "C10H12NO2S",
       1,
       1.0},
      {"phosphocholine m/z 184.07332",
       {{184.0733, 100}, {500.0, 4}},
       520.3398,
       "C26H51NO7P",
       1,
       1.0},
      {"Na+ from a sodiated precursor", {{22.9892, 16}, {100.0, 100}}, 300.0, "C10H20NaO8", 1, 0.4},
      {"Na+ says nothing of a protonated reading",
       {{22.9892, 16}, {100.0, 100}},
       300.0,
       "C10H21O8",
       1,
       0.0},
      {"the precursor's own peak is no loss of nothing",
       {{153.0322, 100}},
       153.0322,
       "C4H10O4P",
       -1,
       0.0},
      {"below the noise a peak is not seen",
       {{78.9591, 0.1}, {100.0, 100}},
       153.0322,
       "C4H10O4P",
       -1,
       0.0},
  };
  const ScoreModel model;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DiagnosticIons diagnostics(Shipped(), c.peaks, c.queryMz, model);
    EXPECT_NEAR(diagnostics.Score(F(c.ion), c.charge), model.diagnosticIonBonus * c.weight, 1e-9);
  }
  // No bonus, no work.
  ScoreModel off;
  off.diagnosticIonBonus = 0.0;
  EXPECT_EQ(DiagnosticIons(Shipped(), cases.front().peaks, 153.0322, off).seen(), 0u);
}

struct Ranked {
  std::string formula;
  std::string adduct;
  double share = 0.0;
};

// The query's candidates of every reading, best first by score.
std::vector<Ranked> Rank(double mz, std::initializer_list<std::string_view> adducts,
                         std::string_view box, const QueryEvidence& evidence,
                         const ScoreModel& model = {}) {
  FindSettings settings;
  settings.tolerance = {5.0, 0.0};
  FormulaFinder finder(*ParseElementRanges(box, Shipped()).box, settings);
  FindQuery query{mz, "", {}};
  for (const std::string_view a : adducts)
    query.adducts.push_back(*ParseAdduct(a, Shipped()).adduct);
  QueryResult result = finder.FindBatch({query}).front();
  QueryScorer(Shipped(), model)
      .Score(query, result, evidence, {5.0, 0.0}, SortKey::Score, std::nullopt);
  std::vector<std::pair<double, Ranked>> all;
  for (const CandidateList& list : result.lists) {
    for (const Candidate& c : list.candidates) {
      if (c.score) all.push_back({*c.score, {c.formula.hillText(), c.adduct, *c.share}});
    }
  }
  std::stable_sort(all.begin(), all.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<Ranked> ranked;
  for (auto& [score, r] : all) ranked.push_back(std::move(r));
  return ranked;
}

QueryEvidence Fragments(std::vector<IsotopePeak> peaks) {
  QueryEvidence evidence;
  evidence.fragments = std::move(peaks);
  evidence.fragmentsGiven = true;
  return evidence;
}

ScoreModel WithoutDiagnostics() {
  ScoreModel model;
  model.diagnosticIonBonus = 0.0;
  return model;
}

// Diethyl phosphate [M-H]- (C4H10O4P-, 153.0322) against C5H11ClO3, whose [M-H]- lies 0.18 mDa
// away (P + O against C + Cl). Its fragments PO3-, H2PO4- and C2H6O4P- (loss of C2H4) have CCl
// twins 0.18 mDa away too, so the fragments as formulas cannot tell them apart; that PO3- and
// H2PO4- are phosphate ions can, and so can the isotope cluster's M+2 (37Cl: 32 %).
TEST(DiagnosticIons, PhosphateIonsOrTheClusterTellAnOrganophosphateFromItsCClTwin) {
  const char* box = "C0-10 H0-30 O0-10 P0-2 Cl0-2";
  const QueryEvidence ions = Fragments({{78.9591, 100}, {96.9696, 60}, {125.0009, 40}});
  EXPECT_EQ(Rank(153.0322, {"[M-H]-"}, box, ions, WithoutDiagnostics()).front().formula,
            "C5H11ClO3");
  EXPECT_EQ(Rank(153.0322, {"[M-H]-"}, box, ions).front().formula, "C4H11O4P");

  // Without fragments, the cluster: the phosphate's M+2 is its 18O (about 0.9 %), the CCl
  // formula's its 37Cl.
  QueryEvidence phosphate;
  phosphate.cluster = {{153.0322, 100}, {154.0355, 4.6}, {155.0364, 0.9}};
  EXPECT_EQ(Rank(153.0322, {"[M-H]-"}, box, phosphate).front().formula, "C4H11O4P");
  QueryEvidence chlorinated;
  chlorinated.cluster = {{153.0324, 100}, {154.0358, 5.6}, {155.0295, 32.5}};
  EXPECT_EQ(Rank(153.0324, {"[M-H]-"}, box, chlorinated).front().formula, "C5H11ClO3");
}

// Adenosine monophosphate [M-H]- (C10H13N5O7P-, 346.0558) in the default box: adenine-
// (134.0472) with PO3- and H2PO4- puts the nucleotide first; without the phosphate ions'
// meaning a P-free formula 3 ppm off explains the adenine peak as well.
TEST(DiagnosticIons, PhosphateIonsPutANucleotideFirst) {
  const char* box = "C0-100 H0-200 N0-20 O0-30 P0-5 S0-5";
  const QueryEvidence amp = Fragments({{134.0472, 100}, {78.9591, 30}, {96.9696, 20}});
  EXPECT_NE(Rank(346.0558, {"[M-H]-"}, box, amp, WithoutDiagnostics()).front().formula,
            "C10H14N5O7P");
  const std::vector<Ranked> ranked = Rank(346.0558, {"[M-H]-"}, box, amp);
  EXPECT_EQ(ranked.front().formula, "C10H14N5O7P");
}

// POPC [M+Na]+ (C42H82NNaO8P+, 782.5670) read as [M+H]+ or [M+Na]+: its losses of
// trimethylamine (59 u), phosphocholine (183 u) and sodium phosphocholine (205 u) make the
// sodiated phosphatidylcholine the reading; the last only a reading that holds Na can make.
TEST(DiagnosticIons, HeadGroupLossesDecideASodiatedLipid) {
  const char* box = "C0-60 H0-120 N0-5 O0-12 P0-2";
  const QueryEvidence popc = Fragments({{723.4935, 30}, {599.5010, 20}, {577.5190, 100}});
  const std::vector<Ranked> without =
      Rank(782.5670, {"[M+H]+", "[M+Na]+"}, box, popc, WithoutDiagnostics());
  ASSERT_FALSE(without.empty());
  EXPECT_NE(without.front().formula, "C42H82NO8P");
  const std::vector<Ranked> ranked = Rank(782.5670, {"[M+H]+", "[M+Na]+"}, box, popc);
  ASSERT_FALSE(ranked.empty());
  EXPECT_EQ(ranked.front().formula, "C42H82NO8P");
  EXPECT_EQ(ranked.front().adduct, "[M+Na]+");
  EXPECT_GT(ranked.front().share, 0.5);
}

// A file's "[M]+" read both ways. Choline (C5H14NO+, 104.1070) is an even-electron cation
// whose fragments lose molecules (C3H10N+, C3H8N+, C2H5O+); 1,2-dichlorobenzene's EI-like
// radical cation (C6H4Cl2+., 145.9685) loses Cl. and HCl and leaves C6H2+., an odd-electron
// fragment a radical ion makes freely. Each comes out first in its own reading.
TEST(DiagnosticIons, ACationThatCarriesItsChargeAndARadicalCationEachComeFirst) {
  const char* box = "C0-20 H0-40 N0-4 O0-4 S0-2 Cl0-3";
  const std::vector<Ranked> choline = Rank(
      104.1070, {"[M]+", "[M]+."}, box, Fragments({{60.0808, 100}, {58.0651, 20}, {45.0335, 30}}));
  ASSERT_FALSE(choline.empty());
  EXPECT_EQ(choline.front().formula, "C5H14NO");
  EXPECT_EQ(choline.front().adduct, "[M]+");
  const std::vector<Ranked> dichlorobenzene = Rank(
      145.9685, {"[M]+", "[M]+."}, box, Fragments({{110.9996, 100}, {75.0229, 40}, {74.0151, 30}}));
  ASSERT_FALSE(dichlorobenzene.empty());
  EXPECT_EQ(dichlorobenzene.front().formula, "C6H4Cl2");
  EXPECT_EQ(dichlorobenzene.front().adduct, "[M]+.");
}

}  // namespace
}  // namespace formivex
