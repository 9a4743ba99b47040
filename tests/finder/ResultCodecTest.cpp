#include <gtest/gtest.h>

#include <cmath>

#include "finder/ResultCodec.h"
#include "tests/support/ShippedCatalogue.h"

namespace formivex {
namespace {

// A scored caffeine query with two readings: everything a result can hold, numbers chosen
// so that any rounding on the way would show.
struct Fixture {
  FindQuery query{195.08787654321, "caffeine \"1\"\tMS2", {}};
  QueryResult result;
  Fixture() {
    const ElementTable& table = Shipped();
    const Adduct protonated = *ParseAdduct("[M+H]+", table).adduct;
    const Adduct radical = *ParseAdduct("[M]+.", table).adduct;
    query.adducts = {protonated, radical};
    Candidate c;
    c.formula = *ParseFormula("C8H10N4O2").formula;
    c.ion = *ParseFormula("C8H11N4O2").formula;
    c.charge = 1;
    c.adduct = "[M+H]+";
    c.mass = 194.080375584;
    c.mz = 195.087651584;
    c.ppm = std::nextafter(1.2733, 2.0);
    c.mDa = -0.0;
    c.rdb = 6.0;
    c.rules.passed = {true, false, true, true, true, false};
    c.isotopeScore = -0.125;
    c.score = -3.0 / 7.0;
    c.share = 0.1 + 0.2;
    FragmentEvidence f;
    f.peaks = 7;
    f.explained.push_back({138.06619, 100.0, *ParseFormula("C6H8N3O").formula,
                           *ParseFormula("C2H3NO").formula, 0.5, 0.07});
    f.explainedIntensity = 2.0 / 3.0;
    f.score = -1.5;
    c.fragments = f;
    Candidate bare = c;
    bare.isotopeScore.reset();
    bare.fragments.reset();
    bare.share.reset();
    result.lists.push_back({protonated, {c, bare}, false, "the [M+Na]+ at m/z 217.0696"});
    result.lists.push_back({radical, {}, true});
    result.elementHints = "Cl2, C at most 17";
    result.clusterWarning = "no candidate fits the cluster";
    result.fitFlags = "low_explained;hint_outside_box";
  }
};

std::string Encoded(const FindQuery& query, const QueryResult& result) {
  std::string bytes;
  EncodeQueryResult(bytes, query, result);
  return bytes;
}

TEST(ResultCodec, ReadsBackEveryCountTextAndNumberExactly) {
  const Fixture f;
  const std::string bytes = Encoded(f.query, f.result);
  FindQuery query;
  QueryResult result;
  ASSERT_TRUE(DecodeQueryResult(bytes, query, result));
  // The same bytes again: nothing was rounded, reordered or lost.
  EXPECT_EQ(Encoded(query, result), bytes);
  EXPECT_EQ(query.label, f.query.label);
  EXPECT_TRUE(query.adducts[1].radical);
  ASSERT_EQ(result.lists.size(), 2u);
  const Candidate& c = result.lists[0].candidates[0];
  EXPECT_EQ(c.ppm, f.result.lists[0].candidates[0].ppm);
  EXPECT_TRUE(std::signbit(c.mDa));
  EXPECT_EQ(c.fragments->explained[0].loss, *ParseFormula("C2H3NO").formula);
  EXPECT_FALSE(result.lists[0].candidates[1].fragments);
  EXPECT_TRUE(result.lists[1].overflowed);
  EXPECT_EQ(result.fitFlags, f.result.fitFlags);

  // Two results end to end, each read from its own bytes.
  std::string both = bytes;
  EncodeQueryResult(both, FindQuery{100.0, "", {}}, QueryResult{});
  ASSERT_TRUE(DecodeQueryResult(std::string_view(both).substr(bytes.size()), query, result));
  EXPECT_TRUE(result.lists.empty());
}

TEST(ResultCodec, RefusesBytesCutShortOrOfAnythingElse) {
  const Fixture f;
  const std::string bytes = Encoded(f.query, f.result);
  FindQuery query;
  QueryResult result;
  for (std::size_t n = 0; n < bytes.size(); ++n)
    EXPECT_FALSE(DecodeQueryResult(std::string_view(bytes).substr(0, n), query, result)) << n;
  EXPECT_FALSE(DecodeQueryResult(bytes + '\0', query, result));
  EXPECT_FALSE(DecodeQueryResult(std::string(bytes.size(), '\xff'), query, result));
}

}  // namespace
}  // namespace formivex
