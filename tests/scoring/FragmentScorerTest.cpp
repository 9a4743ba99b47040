#include <gtest/gtest.h>

#include "elements/CatalogueReader.h"
#include "finder/ElementBox.h"
#include "scoring/FragmentScorer.h"
#include "scoring/FragmentSearch.h"
#include "tests/support/ShippedCatalogue.h"

namespace formivex {
namespace {

Formula F(std::string_view text) { return ParseFormula(text).formula.value(); }

Candidate Protonated(std::string_view neutral, std::string_view ion) {
  Candidate c;
  c.formula = F(neutral);
  c.ion = F(ion);
  c.charge = 1;
  c.adduct = "[M+H]+";
  return c;
}

// Tryptophan [M+H]+ (C11H13N2O2+, 205.0972): its fragments after the loss of ammonia
// (C11H10NO2+, 188.0706), of glycine (C9H8NO+, 146.0600) and the indole-methyl ion (C8H8N+,
// 118.0651); the precursor itself and a peak above it are no fragments.
const std::vector<IsotopePeak> kTryptophan = {
    {118.0651, 30}, {146.0600, 60}, {188.0706, 100}, {205.0972, 80}, {250.1, 5}};

TEST(FragmentScorer, ExplainsPeaksByPartsOfTheIonAndNamesTheLoss) {
  FragmentScorer scorer(Shipped(), kTryptophan, 205.0972, ScoreModel{});
  EXPECT_EQ(scorer.scoredPeaks(), 3u);
  EXPECT_EQ(scorer.peaksAbovePrecursor(), 1u);
  Candidate tryptophan = Protonated("C11H12N2O2", "C11H13N2O2");
  // An ion of the same m/z without nitrogen cannot hold the nitrogen fragments.
  Candidate decoy = Protonated("C12H12O3", "C12H13O3");
  Candidate* both[] = {&tryptophan, &decoy};
  scorer.Score(both);

  ASSERT_TRUE(tryptophan.fragments);
  const FragmentEvidence& f = *tryptophan.fragments;
  ASSERT_EQ(f.explained.size(), 3u);
  EXPECT_EQ(f.explained[2].fragment.hillText(), "C11H10NO2");
  EXPECT_EQ(f.explained[2].loss.hillText(), "H3N");  // ammonia, a common loss
  EXPECT_NEAR(f.explained[2].mDa, 0.0, 0.5);
  EXPECT_EQ(f.explained[0].fragment.hillText(), "C8H8N");
  EXPECT_DOUBLE_EQ(f.explainedIntensity, 1.0);

  ASSERT_TRUE(decoy.fragments);
  EXPECT_LT(decoy.fragments->explained.size(), 3u);
  EXPECT_GT(f.score, decoy.fragments->score);
}

// A batch's shared table finds exactly the explanations a search of their own finds.
TEST(FragmentScorer, TheSharedSearchExplainsAsASearchOfItsOwn) {
  const ElementBox box = *ParseElementRanges("C0-40 H0-80 N0-6 O0-10 S0-2", Shipped()).box;
  const FindQuery query{205.0972, "", {*ParseAdduct("[M+H]+", Shipped()).adduct}};
  const auto shared = FragmentSearch::Create(box, {query}, Shipped(), ScoreModel{});
  ASSERT_TRUE(shared);
  Candidate alone = Protonated("C11H12N2O2", "C11H13N2O2");
  Candidate sharing = alone;
  Candidate* one[] = {&alone};
  Candidate* other[] = {&sharing};
  FragmentScorer(Shipped(), kTryptophan, 205.0972, ScoreModel{}).Score(one);
  FragmentScorer(Shipped(), kTryptophan, 205.0972, ScoreModel{}).Score(other, shared.get());
  ASSERT_TRUE(alone.fragments && sharing.fragments);
  EXPECT_EQ(alone.fragments->score, sharing.fragments->score);
  ASSERT_EQ(alone.fragments->explained.size(), sharing.fragments->explained.size());
  for (std::size_t k = 0; k < alone.fragments->explained.size(); ++k) {
    EXPECT_EQ(alone.fragments->explained[k].fragment, sharing.fragments->explained[k].fragment);
  }
}

// Explanations against chance: at a 5 mDa tolerance tryptophan's ion has one part within each
// of its fragment peaks, while C6H13N4O4+ of nearly the same m/z has several within some of
// them, so it would explain peaks at random too. The term costs the crowded candidate only.
TEST(FragmentScorer, ExplanationsAmongManyPartsCountForLess) {
  ScoreModel model;
  model.fragmentMda = 5.0;
  ScoreModel withoutChance = model;
  withoutChance.chanceWeight = 0.0;
  const std::vector<IsotopePeak> peaks(kTryptophan.begin(), kTryptophan.begin() + 3);
  auto score = [&](const ScoreModel& m, std::string_view neutral, std::string_view ion) {
    Candidate c = Protonated(neutral, ion);
    Candidate* one[] = {&c};
    FragmentScorer(Shipped(), peaks, 205.0972, m).Score(one);
    EXPECT_EQ(c.fragments->explained.size(), 3u) << neutral;
    return c.fragments->score;
  };
  EXPECT_DOUBLE_EQ(score(model, "C11H12N2O2", "C11H13N2O2"),
                   score(withoutChance, "C11H12N2O2", "C11H13N2O2"));
  EXPECT_LT(score(model, "C6H12N4O4", "C6H13N4O4"),
            score(withoutChance, "C6H12N4O4", "C6H13N4O4") - 0.3);
}

// MassBank MSBNK-Literature_Specs-LIT00035 (CC0): a sulfate's [M-H]- (C15H21O5S-, m/z
// 313.1102) and its fragments C7H6O3S- to C12H15O3S-. C19H13N4O- of the same m/z explains the

// An odd-electron fragment costs radicalFragmentPenalty when it comes from an even-electron ion
// (choline, C5H14NO+, losing C2H5O.), nothing when the ion is a radical cation itself
// (C5H13NO+., losing C2H4O): EI-like ions lose radicals and molecules alike.
TEST(FragmentScorer, OnlyAnEvenElectronIonPaysForARadicalFragment) {
  struct Case {
    const char* ion;
    double mz;
    bool pays;
  };
  for (const Case& c : {Case{"C5H14NO", 104.1070, true}, Case{"C5H13NO", 103.0992, false}}) {
    SCOPED_TRACE(c.ion);
    const std::vector<IsotopePeak> peaks = {{59.0730, 100}};
    double scores[2] = {};
    for (const double penalty : {0.0, -0.5}) {
      ScoreModel model;
      model.radicalFragmentPenalty = penalty;
      Candidate ion;
      ion.formula = F(c.ion);
      ion.ion = F(c.ion);
      ion.charge = 1;
      ion.adduct = "[M]+";
      Candidate* one[] = {&ion};
      FragmentScorer(Shipped(), peaks, c.mz, model).Score(one);
      ASSERT_TRUE(ion.fragments);
      ASSERT_EQ(ion.fragments->explained.size(), 1u);
      EXPECT_EQ(ion.fragments->explained[0].fragment.hillText(), "C3H9N");
      scores[penalty == 0.0 ? 0 : 1] = ion.fragments->score;
    }
    EXPECT_NEAR(scores[0] - scores[1], c.pays ? 0.5 : 0.0, 1e-9);
  }
}
// same peaks closer, by bare carbon chains (C13N-, C14HN-, C15H3N-), which cost it the lead.
TEST(FragmentScorer, HydrogenPoorFragmentsCountForLess) {
  const std::vector<IsotopePeak> peaks = {{80.9739, 1},    {170.0042, 5},  {183.0115, 90},
                                          {197.0270, 65},  {198.0349, 15}, {239.0736, 5},
                                          {313.1102, 100}, {314.1152, 15}, {315.1117, 5}};
  auto score = [&](const ScoreModel& model, std::string_view neutral, std::string_view ion) {
    Candidate c;
    c.formula = F(neutral);
    c.ion = F(ion);
    c.charge = -1;
    c.adduct = "[M-H]-";
    Candidate* one[] = {&c};
    FragmentScorer(Shipped(), peaks, 313.1102, model).Score(one);
    return c.fragments->score;
  };
  ScoreModel model;
  EXPECT_GT(score(model, "C15H22O5S", "C15H21O5S"), score(model, "C19H14N4O", "C19H13N4O"));
  model.hydrogenPoorFragmentPenalty = 0.0;
  EXPECT_LT(score(model, "C15H22O5S", "C15H21O5S"), score(model, "C19H14N4O", "C19H13N4O"));
}

TEST(FragmentScorer, NoPeaksOrAnEmptyListScoreNothing) {
  for (const std::vector<IsotopePeak>& peaks :
       {std::vector<IsotopePeak>{}, std::vector<IsotopePeak>{{205.0972, 100}}}) {
    FragmentScorer scorer(Shipped(), peaks, 205.0972, ScoreModel{});
    Candidate c = Protonated("C11H12N2O2", "C11H13N2O2");
    Candidate* one[] = {&c};
    scorer.Score(one);
    ASSERT_TRUE(c.fragments);
    EXPECT_EQ(c.fragments->peaks, 0u);
    EXPECT_EQ(c.fragments->score, 0.0);
  }
}

// A spectrum of many peaks is cut to the most intense, and says so.
TEST(FragmentScorer, CapsThePeaksItLooksAt) {
  std::vector<IsotopePeak> many;
  for (int i = 0; i < 100; ++i) many.push_back({60.0 + i * 1.37, 1.0 + i});
  ScoreModel model;
  model.maxFragmentPeaks = 10;
  FragmentScorer scorer(Shipped(), many, 400.0, model);
  EXPECT_TRUE(scorer.capped());
  EXPECT_EQ(scorer.scoredPeaks(), 10u);
}

// A peak 1.00336 u above a more intense kept peak is its 13C peak and left out; one above a
// less intense peak, or above a peak itself left out as an isotope peak, is kept.
TEST(FragmentScorer, IsotopePeaksOfMoreIntensePeaksAreLeftOut) {
  const std::vector<IsotopePeak> peaks = {
      {100.0000, 100},  // kept
      {101.0034, 20},   // 13C of 100: left out
      {102.0067, 5},    // 13C of 101, which is left out itself: kept
      {150.0000, 10},   // kept
      {151.0034, 40},   // above a less intense peak: kept
      {160.0000, 50},   // kept
      {161.0100, 30},   // 1.0100 u above, beyond the window: kept
  };
  ScoreModel model;
  model.noiseShare = 0.0;
  const FragmentScorer scorer(Shipped(), peaks, 300.0, model);
  EXPECT_EQ(scorer.scoredPeaks(), 6u);
}

// A cancelled run stops reading the peaks and scoring at once: nothing is explained.
TEST(FragmentScorer, AStopEndsTheWorkAtOnce) {
  std::vector<IsotopePeak> many;
  for (int i = 0; i < 100000; ++i) many.push_back({60.0 + 0.01 * i, 1.0 + i % 7});
  std::atomic<bool> stop{true};
  EXPECT_EQ(FragmentScorer(Shipped(), many, 1100.0, ScoreModel{}, &stop).scoredPeaks(), 0u);

  stop = false;
  FragmentScorer scorer(Shipped(), kTryptophan, 205.0972, ScoreModel{}, &stop);
  ASSERT_EQ(scorer.scoredPeaks(), 3u);
  Candidate tryptophan = Protonated("C11H12N2O2", "C11H13N2O2");
  Candidate* one[] = {&tryptophan};
  stop = true;
  scorer.Score(one);
  ASSERT_TRUE(tryptophan.fragments);
  EXPECT_TRUE(tryptophan.fragments->explained.empty());
  stop = false;
  scorer.Score(one);
  EXPECT_EQ(tryptophan.fragments->explained.size(), 3u);
}

}  // namespace
}  // namespace formivex
