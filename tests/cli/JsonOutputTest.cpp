// JSON from the real tool is always valid: bytes that are not UTF-8 become U+FFFD, numbers
// beyond the double range are null, never inf, nan or bytes of an overflowed buffer.
#include "tests/cli/ToolRun.h"

namespace formivex::test {
namespace {

using JsonOutputTest = ToolRun;

// Printable ASCII and line ends only (the tool writes every other character escaped here).
bool PlainAscii(const std::string& text) {
  // Bytes from 0x80 up fail whether char is signed (they are negative) or unsigned (they are above
  // 0x7e). Tabs, carriage returns and DEL fail too; empty text passes, so callers also look for
  // expected content.
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= 0x20 && c < 0x7f) || c == '\n'; });
}

// Changes one mass in a copy of the catalogue, since no ordinary formula comes near the largest
// double, about 1.8e308. One atom stays below it and must be written out in full; two atoms pass
// it and must give null.
TEST_F(JsonOutputTest, AnIsotopeMassNearTheDoubleRangeIsWrittenAsNumberOrNull) {
  // The shipped catalogue with xenon-132 at 1e308 u: Xe's peak is a 309-digit number, Xe2's
  // (2e308) is beyond the double range.
  std::ifstream shipped(FORMIVEX_SHIPPED_CATALOGUE);
  std::ostringstream text;
  std::string line;
  bool changed = false;
  while (std::getline(shipped, line)) {
    // On a blank line both strings stay empty, so it is copied unchanged.
    std::istringstream fields(line);
    std::string number, symbol;
    fields >> number >> symbol;
    // Matches on the first two fields and replaces the whole line, once; the other lines keep
    // their text and order.
    if (!changed && number == "132" && symbol == "Xe") {
      line = "132 Xe 1e308 26.89 0";
      changed = true;
    }
    // getline removed the line end, so it is put back.
    text << line << "\n";
  }
  // If the shipped catalogue no longer held such a line, the runs below would use ordinary masses
  // and never reach the limit, so the test stops here.
  ASSERT_TRUE(changed);
  const std::string catalogue = File("elements.txt", text.str());
  const struct {
    const char* formula;
    // The start of the output up to the first m/z. The digits after the leading 1 and its zeros
    // are those of the double nearest to 1e308, which is not exactly 1e308; a number cut or
    // rounded to fewer digits does not match.
    const char* expected;
  } cases[] = {{"Xe", "{\"mz\": 1000000000000000010979063629440455417404923096773118463368106829"},
               {"Xe2", "{\"mz\": null, "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    const Outcome r = Tool("", std::string("isotopes ") + c.formula + " --catalogue '" + catalogue +
                                   "' --format json");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
    // Searches the whole output, so the words may not appear in any field, not just in the m/z.
    EXPECT_EQ(r.out.find("inf"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("nan"), std::string::npos) << r.out;
    EXPECT_TRUE(PlainAscii(r.out)) << r.out;
  }
}

// In these cases each byte that is not part of a well-formed character gives its own replacement:
// the cut character e2 82 gives two, the surrogate ed a0 80 three. Well-formed characters pass
// through as their own bytes, so PlainAscii would not hold here.
TEST_F(JsonOutputTest, BytesThatAreNotUtf8BecomeReplacementCharacters) {
  const struct {
    const char* name;
    std::string label;
    std::string written;
  } cases[] = {
      {"a lone byte", "caf\xe9", "caf\\ufffd"},
      {"a cut character", "ab\xe2\x82", "ab\\ufffd\\ufffd"},
      {"an overlong slash", "\xc0\xaf", "\\ufffd\\ufffd"},
      {"a surrogate", "\xed\xa0\x80", "\\ufffd\\ufffd\\ufffd"},
      {"well-formed", "caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The label is the last column, so its raw bytes run up to the line end. File overwrites the
    // file of the previous case.
    const std::string peaks = File("peaks.tsv", "mz\tlabel\n195.0879\t" + c.label + "\n");
    const Outcome r =
        Tool("", "find --peaks '" + peaks + "' --elements 'C0-10 H0-20 N0-4 O0-4' --format json");
    EXPECT_EQ(r.status, 0) << r.err;
    // The quotes on both sides make this a match of the whole label, so a byte left over before or
    // after it fails.
    EXPECT_NE(r.out.find("\"label\": \"" + c.written + "\""), std::string::npos) << r.out;
  }
}

// A caffeine spectrum with its isotope cluster and fragments: every score term is computed.
constexpr const char* kCaffeine =
    "BEGIN IONS\nFEATURE_ID=1\nMSLEVEL=1\nPEPMASS=195.0877\n195.0877 100\n196.0911 9.8\n"
    "197.0930 0.9\nEND IONS\nBEGIN IONS\nTITLE=caffeine\nFEATURE_ID=1\nMSLEVEL=2\n"
    "PEPMASS=195.0877\nCHARGE=1+\n138.0662 100\n110.0713 20\n139.0696 9\nEND IONS\n";

// Covers both sides of the limits: values outside are refused with status 2 and the range in
// words, while values exactly on a limit, such as 0.0001, 10 or 1000, are accepted and must still
// give a usable result.
TEST_F(JsonOutputTest, ScoreParametersOutsideTheirRangeAreRefusedWithTheRange) {
  const std::string input = File("caffeine.mgf", kCaffeine);
  const struct {
    // Handed to --score-parameter as name=value, without shell quotes, so an entry may not hold
    // spaces or shell characters.
    const char* assignment;
    const char* message;  // empty: accepted
  } cases[] = {
      {"isotopeIntensitySigma=-1",
       "isotopeIntensitySigma: \"-1\" is outside its range: from "
       "0.0001 to 10"},
      {"intensityExponent=-1e308",
       "intensityExponent: \"-1e308\" is outside its range: from 0 "
       "to 10"},
      {"isotopeWeight=1e308", "isotopeWeight: \"1e308\" is outside its range: from 0 to 1000"},
      {"maxExplanations=1e30",
       "maxExplanations: \"1e30\" is outside its range: a whole number "
       "from 1 to 1000000"},
      {"maxFragmentPeaks=2.5", "a whole number from 0 to 1000"},
      {"explainedGain=nan", "explainedGain: "},
      {"isotopeIntensitySigma=0.0001", ""},
      {"intensityExponent=10", ""},
      {"isotopeWeight=1000", ""},
      {"maxExplanations=1000000", ""},
      {"unexplainedCost=-1000", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.assignment);
    const Outcome r = Tool("", "find --input '" + input +
                                   "' --elements 'C0-10 H0-20 N0-4 O0-4' --format json "
                                   "--score-parameter " +
                                   c.assignment);
    // True when the message is not empty, that is, when a refusal is expected.
    if (*c.message) {
      EXPECT_EQ(r.status, 2) << r.err;
      EXPECT_NE(r.err.find("--score-parameter: "), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
      // A refused run has no results, so the checks on the JSON below do not apply to it.
      continue;
    }
    EXPECT_EQ(r.status, 0) << r.err;
    // Even with a parameter at its limit the caffeine formula must be found and the scores must
    // stay finite.
    EXPECT_NE(r.out.find("\"formula\": \"C8H10N4O2\""), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("inf"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("nan"), std::string::npos) << r.out;
  }
}

}  // namespace
}  // namespace formivex::test
