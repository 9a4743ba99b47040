#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "pipeline/QueryPipeline.h"
#include "scoring/ChemistryPrior.h"
#include "scoring/IonTypePrior.h"
#include "tests/support/ShippedCatalogue.h"

namespace formivex {
namespace {

Adduct Ion(std::string_view text) { return *ParseAdduct(text, Shipped()).adduct; }

FindRequest Request(std::string_view box, std::optional<std::size_t> limit, double ppm = 5.0) {
  FindRequest request{.box = *ParseElementRanges(box, Shipped()).box};
  request.settings.tolerance = {ppm, 0.0};
  request.settings.sort = SortKey::Score;
  request.settings.limit = limit;
  request.threads = 2;
  return request;
}

std::vector<FinishedQuery> RunAll(const FindRequest& request, std::vector<QueryInput> inputs,
                                  std::vector<QueryInput>* kept = nullptr) {
  std::vector<FinishedQuery> done;
  static std::vector<QueryInput> held;
  held = std::move(inputs);
  QueryPipeline(Shipped(), request).Run(held, [&done](FinishedQuery& f) {
    done.push_back(std::move(f));
    return true;
  });
  if (kept) *kept = held;
  return done;
}

// Caffeine's [M+H]+ and its fragments: m/z, intensity.
const std::vector<IsotopePeak> kCaffeineFragments = {
    {138.0662, 100.0}, {110.0713, 18.0}, {123.0427, 6.0}, {83.0604, 4.0}};

// Holding only what can reach the ranking changes nothing of it: the streamed top candidates,
// their scores and shares are those of every candidate scored and then cut.
TEST(QueryPipeline, TheStreamedTopEqualsTheWholeListCut) {
  const std::string_view box = "C0-60 H0-120 N0-10 O0-20 P0-3 S0-3";
  // A phosphatidylcholine's [M+H]+ (C42H81NO8P+) with its head group's ions.
  QueryEvidence evidence{.fragments = {{184.0733, 100.0}, {125.0001, 8.0}, {86.0964, 5.0}},
                         .fragmentsGiven = true};
  const FindQuery query{758.5694, "", {Ion("[M+H]+"), Ion("[M+Na]+")}};
  FindRequest wide = Request(box, std::nullopt, 5.0);
  FindRequest cut = Request(box, 5, 5.0);
  std::vector<FinishedQuery> all;
  cut.model.maxFragmentCandidates = 10;
  wide.model.maxFragmentCandidates = 10;
  all = RunAll(wide, {{.query = query, .evidence = evidence}});
  const std::vector<FinishedQuery> top = RunAll(cut, {{.query = query, .evidence = evidence}});
  ASSERT_EQ(all.size(), 1u);
  ASSERT_EQ(top.size(), 1u);
  const std::vector<Candidate>& whole = all[0].result.lists.front().candidates;
  const std::vector<Candidate>& kept = top[0].result.lists.front().candidates;
  ASSERT_GT(whole.size(), 100u) << "the box must give many more candidates than are held";
  ASSERT_EQ(kept.size(), 5u);
  EXPECT_EQ(top[0].candidates, all[0].candidates);
  for (std::size_t k = 0; k < kept.size(); ++k) {
    EXPECT_EQ(kept[k].formula.hillText(), whole[k].formula.hillText()) << k;
    EXPECT_EQ(kept[k].adduct, whole[k].adduct) << k;
    EXPECT_DOUBLE_EQ(*kept[k].score, *whole[k].score) << k;
    EXPECT_NEAR(*kept[k].share, *whole[k].share, 1e-12) << k;
  }
}

// Several ion types make one ranking: one list, best first, its shares over all of them, the
// limit counting the query.
TEST(QueryPipeline, IonTypesAreRankedTogetherAndCutAsOne) {
  const FindQuery query{217.0697, "", {Ion("[M+H]+"), Ion("[M+Na]+"), Ion("[M+K]+")}};
  const std::vector<FinishedQuery> done =
      RunAll(Request("C0-30 H0-60 N0-8 O0-10", 4), {{.query = query}});
  ASSERT_EQ(done.size(), 1u);
  ASSERT_EQ(done[0].result.lists.size(), 1u);
  const std::vector<Candidate>& list = done[0].result.lists.front().candidates;
  ASSERT_EQ(list.size(), 4u);
  double shares = 0.0;
  for (std::size_t k = 0; k < list.size(); ++k) {
    if (k) {
      EXPECT_GE(*list[k - 1].score, *list[k].score);
    }
    shares += *list[k].share;
  }
  EXPECT_LE(shares, 1.0 + 1e-12);
  const std::vector<FinishedQuery> unlimited =
      RunAll(Request("C0-30 H0-60 N0-8 O0-10", std::nullopt), {{.query = query}});
  std::vector<std::string> adducts;
  for (const Candidate& c : unlimited[0].result.lists.front().candidates)
    adducts.push_back(c.adduct);
  for (const char* adduct : {"[M+H]+", "[M+Na]+", "[M+K]+"})
    EXPECT_NE(std::find(adducts.begin(), adducts.end(), adduct), adducts.end()) << adduct;
}

// Caffeine's ion C8H11N4O2+ read as [M+H]+ of caffeine and as [M+NH4]+ of caffeine - NH3: the
// same ion, the same isotope and fragment evidence. What tells them apart is how common each
// ion type is, the neutral's own prior, and whether the spectrum shows NH3 lost.
TEST(QueryPipeline, OneIonReadTwiceIsDecidedByTheIonTypeAndItsLoss) {
  const std::string_view box = "C0-10 H0-20 N0-5 O0-4";
  auto readings = [&](const std::vector<IsotopePeak>& fragments) {
    const FindQuery query{195.0877, "", {Ion("[M+H]+"), Ion("[M+NH4]+")}};
    QueryEvidence evidence{.fragments = fragments, .fragmentsGiven = true};
    const std::vector<FinishedQuery> done =
        RunAll(Request(box, std::nullopt), {{.query = query, .evidence = evidence}});
    const Candidate* protonated = nullptr;
    const Candidate* ammonium = nullptr;
    std::size_t protonatedRank = 0, ammoniumRank = 0;
    const std::vector<Candidate>& list = done.at(0).result.lists.front().candidates;
    for (std::size_t k = 0; k < list.size(); ++k) {
      if (list[k].adduct == "[M+H]+" && list[k].formula.hillText() == "C8H10N4O2") {
        protonated = &list[k];
        protonatedRank = k;
      }
      if (list[k].adduct == "[M+NH4]+" && list[k].formula.hillText() == "C8H7N3O2") {
        ammonium = &list[k];
        ammoniumRank = k;
      }
    }
    EXPECT_TRUE(protonated && ammonium);
    EXPECT_LT(protonatedRank, ammoniumRank);
    return std::pair{*protonated, *ammonium};
  };
  const ScoreModel model;
  const auto [h, nh4] = readings(kCaffeineFragments);
  EXPECT_EQ(h.ion.hillText(), nh4.ion.hillText());
  ASSERT_TRUE(h.fragments && nh4.fragments);
  EXPECT_DOUBLE_EQ(h.fragments->score, nh4.fragments->score);
  // Nothing but the priors and the unseen NH3 loss between them.
  const double expected = (IonTypePrior(Ion("[M+NH4]+"), model) + model.adductUnseenPenalty +
                           ChemistryPrior(nh4, model)) -
                          (IonTypePrior(Ion("[M+H]+"), model) + ChemistryPrior(h, model));
  EXPECT_NEAR(*nh4.score - *h.score, expected, 1e-9);
  // A peak at the precursor minus NH3 lifts the ammonium reading by the penalty, no more.
  std::vector<IsotopePeak> withLoss = kCaffeineFragments;
  withLoss.push_back({178.0611, 30.0});
  const auto [h2, nh4b] = readings(withLoss);
  EXPECT_NEAR((*nh4b.score - *h2.score) - (*nh4.score - *h.score), -model.adductUnseenPenalty,
              0.05);
}

// A run pulled from a source is delivered in the order handed over, in batches of any size.
TEST(QueryPipeline, ASourceIsDeliveredInOrderAcrossBatches) {
  const std::size_t count = kQueriesPerBatch + 7;
  std::size_t handed = 0;
  std::vector<std::size_t> indices;
  std::vector<double> mzs;
  QueryPipeline(Shipped(), Request("C0-20 H0-40 N0-4 O0-6", 1))
      .Run(
          [&]() -> std::optional<QueryInput> {
            if (handed == count) return std::nullopt;
            const double mz = 150.0 + 0.5 * static_cast<double>(handed++);
            return QueryInput{.query = {mz, "", {Ion("[M+H]+")}}};
          },
          [&](FinishedQuery& done) {
            indices.push_back(done.index);
            mzs.push_back(done.input->query.mz);
            return true;
          });
  ASSERT_EQ(indices.size(), count);
  for (std::size_t k = 0; k < count; ++k) {
    EXPECT_EQ(indices[k], k);
    EXPECT_DOUBLE_EQ(mzs[k], 150.0 + 0.5 * static_cast<double>(k));
  }
}

// A table of partial sums kept from batch to batch: later batches that ask no higher read it,
// a batch that asks higher gets a new one. Either way every query lists what it lists alone.
TEST(QueryPipeline, ATableKeptAcrossBatchesMissesNothing) {
  std::vector<double> mzs;
  for (std::size_t k = 0; k < kQueriesPerBatch; ++k) mzs.push_back(150.0 + 0.5 * k);
  for (const double mz : {401.1234, 389.0567, 350.2011}) mzs.push_back(mz);
  for (std::size_t k = 0; k < kQueriesPerBatch; ++k) mzs.push_back(180.0 + 0.25 * k);
  const FindRequest request = Request("C0-30 H0-60 N0-8 O0-10", 3);
  std::size_t handed = 0;
  std::vector<FinishedQuery> streamed;
  std::vector<QueryInput> inputs;
  QueryPipeline(Shipped(), request)
      .Run(
          [&]() -> std::optional<QueryInput> {
            if (handed == mzs.size()) return std::nullopt;
            return QueryInput{.query = {mzs[handed++], "", {Ion("[M+H]+")}}};
          },
          [&](FinishedQuery& done) {
            inputs.push_back(*done.input);
            streamed.push_back(std::move(done));
            return true;
          });
  ASSERT_EQ(streamed.size(), mzs.size());
  for (const std::size_t k : {std::size_t{0}, kQueriesPerBatch - 1, kQueriesPerBatch,
                              kQueriesPerBatch + 2, mzs.size() - 1}) {
    const std::vector<FinishedQuery> alone = RunAll(request, {inputs[k]});
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(streamed[k].candidates, alone[0].candidates) << mzs[k];
    ASSERT_EQ(streamed[k].result.lists.size(), alone[0].result.lists.size());
    const std::vector<Candidate>& a = streamed[k].result.lists.front().candidates;
    const std::vector<Candidate>& b = alone[0].result.lists.front().candidates;
    ASSERT_EQ(a.size(), b.size()) << mzs[k];
    for (std::size_t c = 0; c < a.size(); ++c)
      EXPECT_EQ(a[c].formula.hillText(), b[c].formula.hillText()) << mzs[k];
  }
}

// A spectrum without a cluster whose MS/MS peaks hint no halogen searches chlorine as well,
// unproven: each chlorinated candidate pays the model's price for it and nothing else changes.
TEST(QueryPipeline, UnprovenChlorineIsSearchedAtAPrice) {
  const QueryInput input{.query = {195.0877, "", {Ion("[M+H]+")}},
                         .evidence = {.fragments = kCaffeineFragments, .fragmentsGiven = true}};
  FindRequest autoBox = Request("C0-1", std::nullopt, 10.0);
  autoBox.autoElements = true;
  const std::vector<FinishedQuery> searched = RunAll(autoBox, {input});
  ASSERT_EQ(searched.size(), 1u);
  EXPECT_EQ(searched[0].elements, std::string(kDefaultElementRanges) + " Cl0-4");
  EXPECT_FALSE(searched[0].hinted);

  FindRequest given = Request(searched[0].elements, std::nullopt, 10.0);
  const std::vector<FinishedQuery> plain = RunAll(given, {input});
  const std::vector<Candidate>& a = searched[0].result.lists.front().candidates;
  const std::vector<Candidate>& b = plain[0].result.lists.front().candidates;
  ASSERT_EQ(a.size(), b.size());
  std::size_t chlorinated = 0;
  for (const Candidate& c : a) {
    const auto same = std::find_if(b.begin(), b.end(), [&](const Candidate& d) {
      return d.formula == c.formula && d.adduct == c.adduct;
    });
    ASSERT_NE(same, b.end());
    const double price = c.formula.count("Cl") > 0 ? autoBox.model.unprovenElementPenalty : 0.0;
    chlorinated += c.formula.count("Cl") > 0;
    EXPECT_NEAR(*c.score, *same->score + price, 1e-9) << c.formula.hillText();
  }
  EXPECT_GT(chlorinated, 0u);
  EXPECT_EQ(a.front().formula.hillText(), "C8H10N4O2");
}

}  // namespace
}  // namespace formivex
