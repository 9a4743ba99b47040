#include <gtest/gtest.h>

#include <string>

#include "finderui/KeptResults.h"

namespace formivex {
namespace {

// A ranking of `n` candidates named by their place, best first.
QueryResult Ranking(std::size_t n, const std::string& flags = {}) {
  QueryResult result;
  CandidateList& list = result.lists.emplace_back();
  list.adduct.text = "[M+H]+";
  for (std::size_t i = 0; i < n; ++i) {
    Candidate& c = list.candidates.emplace_back();
    c.formula = Formula::FromCounts({{"C", static_cast<std::int64_t>(i + 1)}});
    c.adduct = "[M+H]+";
    c.score = -static_cast<double>(i);
  }
  result.fitFlags = flags;
  return result;
}

TEST(KeptResults, KeepsTheBestOfEachSpectrumAndReadsThemBackInFileOrder) {
  KeptResults kept(3);
  kept.keep(2, {300.0, "third", {}}, Ranking(50));
  kept.keep(0, {100.0, "first", {}}, Ranking(2));
  kept.keep(7, {1.0, "none", {}}, Ranking(1));  // no such spectrum
  kept.keep(-1, {1.0, "none", {}}, Ranking(1));
  EXPECT_EQ(kept.count(), 2u);
  EXPECT_FALSE(kept.has(1));
  ASSERT_TRUE(kept.result(2));
  EXPECT_EQ(kept.result(2)->lists[0].candidates.size(), kKeptCandidates);
  EXPECT_EQ(kept.result(2)->lists[0].candidates.back().formula.hillText(), "C20");
  EXPECT_FALSE(kept.result(1));

  // Searched again, a spectrum's new ranking takes the place of the old one.
  kept.keep(2, {300.0, "third", {}}, Ranking(1, "low_explained"));
  EXPECT_EQ(kept.result(2)->lists[0].candidates.size(), 1u);
  EXPECT_EQ(kept.result(2)->fitFlags, "low_explained");

  const CandidateColumns columns;
  const std::string tsv = kept.text(OutputFormat::Tsv, columns);
  const std::size_t first = tsv.find("\tfirst\t"), third = tsv.find("\tthird\t");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(third, std::string::npos);
  EXPECT_LT(first, third);
  EXPECT_EQ(tsv.substr(tsv.rfind('\n', third) + 1, 2), "2\t");  // numbered in file order
}

}  // namespace
}  // namespace formivex
