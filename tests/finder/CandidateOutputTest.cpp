#include <gtest/gtest.h>

#include <cmath>

#include "finder/CandidateOutput.h"
#include "tests/support/ShippedCatalogue.h"

namespace formivex {
namespace {

// Two queries: caffeine's ion with one candidate, and a labelled query without candidates.
struct Fixture {
  std::vector<FindQuery> queries;
  std::vector<QueryResult> results;
  Fixture() {
    Candidate c;
    c.formula = *ParseFormula("C8H10N4O2").formula;
    c.ion = *ParseFormula("C8H11N4O2").formula;
    c.charge = 1;
    c.adduct = "[M+H]+";
    c.mass = 194.080375584;
    c.mz = 195.087651584;
    c.ppm = 1.2733;
    c.mDa = 0.2484;
    c.rdb = 6.0;
    c.rules.passed = {true, true, true, true, true, false};
    queries = {{195.0879, "", {}}, {203.0526, "glu,\"cose\"", {}}};
    results.resize(2);
    results[0].lists.push_back({Adduct{}, {c}});
    results[1].lists.push_back({Adduct{}, {}});
  }
};

TEST(CandidateOutput, TsvAndCsvByteForByte) {
  const Fixture f;
  EXPECT_EQ(FormatCandidates(f.queries, f.results, OutputFormat::Tsv),
            "query\tlabel\tmeasured_mz\tadduct\tformula\tion\tmass\tmz\tppm\tmda\trdb\t"
            "nitrogen\tsenior\tlewis\thc\tratios\tgolden\n"
            "1\t\t195.0879\t[M+H]+\tC8H10N4O2\tC8H11N4O2+\t194.08038\t195.08765\t1.27\t0.25\t6.0\t"
            "pass\tpass\tpass\tpass\tpass\tfail\n");
  EXPECT_EQ(FormatCandidates(f.queries, f.results, OutputFormat::Csv),
            "query,label,measured_mz,adduct,formula,ion,mass,mz,ppm,mda,rdb,"
            "nitrogen,senior,lewis,hc,ratios,golden\n"
            "1,,195.0879,[M+H]+,C8H10N4O2,C8H11N4O2+,194.08038,195.08765,1.27,0.25,6.0,"
            "pass,pass,pass,pass,pass,fail\n");
}

TEST(CandidateOutput, JsonByteForByte) {
  const Fixture f;
  EXPECT_EQ(FormatCandidates(f.queries, f.results, OutputFormat::Json),
            "{\"queries\": [\n"
            "  {\"mz\": 195.0879, \"label\": \"\", \"candidates\": [{\"formula\": \"C8H10N4O2\", "
            "\"ion\": \"C8H11N4O2+\", \"adduct\": \"[M+H]+\", \"mass\": 194.08038, \"mz\": "
            "195.08765, \"ppm\": 1.27, \"mda\": 0.25, \"rdb\": 6.0, \"rules\": {\"nitrogen\": "
            "true, \"senior\": true, \"lewis\": true, \"hc\": true, \"ratios\": true, \"golden\": "
            "false}}]},\n"
            "  {\"mz\": 203.0526, \"label\": \"glu,\\\"cose\\\"\", \"candidates\": []}\n"
            "]}\n");
  EXPECT_EQ(FormatCandidates({}, {}, OutputFormat::Json), "{\"queries\": []}\n");
}

// JSON has no NaN or infinity: a score that is not finite is written as null, never "nan".
TEST(CandidateOutput, JsonWritesValuesThatAreNotFiniteAsNull) {
  Fixture f;
  Candidate& c = f.results[0].lists[0].candidates[0];
  c.isotopeScore = std::nan("");
  c.score = -HUGE_VAL;
  c.share = HUGE_VAL;
  c.fragments = FragmentEvidence{};
  c.fragments->score = std::nan("");
  std::string json;
  QueryTextWriter writer(json, 0, f.queries[0], OutputFormat::Json,
                         {.isotope = true, .fragments = true, .score = true});
  writer.add(c);
  writer.finish();
  for (const char* expected : {"\"isotope_score\": null", "\"score\": null, \"explained\"",
                               "\"score\": null, \"share\": null"})
    EXPECT_NE(json.find(expected), std::string::npos) << expected << "\n" << json;
  EXPECT_EQ(json.find("nan"), std::string::npos) << json;
  EXPECT_EQ(json.find("inf"), std::string::npos) << json;
}

// A long list is written from views of the counts (FormulaFinder::ForEachCandidateView); its
// text must be the Candidate's, byte for byte, in every format.
TEST(CandidateOutput, ViewsWriteWhatCandidatesWrite) {
  const Fixture f;
  const Candidate& c = f.results[0].lists[0].candidates[0];
  std::vector<std::pair<std::string_view, std::int64_t>> formula, ion;
  for (const auto& [symbol, n] : c.formula.counts()) formula.emplace_back(symbol, n);
  for (const auto& [symbol, n] : c.ion.counts()) ion.emplace_back(symbol, n);
  CandidateView view;
  view.formula = formula;
  view.ion = ion;
  view.charge = c.charge;
  view.adduct = c.adduct;
  view.mass = c.mass;
  view.mz = c.mz;
  view.ppm = c.ppm;
  view.mDa = c.mDa;
  view.rdb = c.rdb;
  view.rules = c.rules;
  for (const OutputFormat format : {OutputFormat::Tsv, OutputFormat::Csv, OutputFormat::Json}) {
    std::string fromCandidate, fromView;
    for (const bool useView : {false, true}) {
      std::string& out = useView ? fromView : fromCandidate;
      QueryTextWriter writer(out, 1, f.queries[1], format, {});
      for (int i = 0; i < 2; ++i) {
        if (useView)
          writer.add(view);
        else
          writer.add(c);
      }
      writer.finish();
    }
    EXPECT_EQ(fromView, fromCandidate);
  }
  // The ion's counts as the view path merges them: n·M plus the change.
  const Adduct dimer = *ParseAdduct("[2M-H2O+Na]+", Shipped()).adduct;
  std::vector<std::pair<std::string_view, std::int64_t>> merged;
  AppendIonCounts(dimer, formula, merged);
  std::string text;
  AppendIonText(text, merged, 1);
  EXPECT_EQ(text, IonText(IonFormula(dimer, c.formula), 1));
  EXPECT_EQ(text, "C16H18N8NaO3+");
}

TEST(CandidateOutput, NoNegativeZeroAndShortestMz) {
  Candidate c;
  c.ppm = -0.001;
  c.mDa = -0.0001;
  const std::vector<std::string> cells = CandidateCellTexts(c);
  EXPECT_EQ(cells[4], "0.00");
  EXPECT_EQ(cells[5], "0.00");
  EXPECT_EQ(MeasuredMzText(195.0879), "195.0879");
  EXPECT_EQ(MeasuredMzText(1e-7), "1e-07");
}

}  // namespace
}  // namespace formivex
