#include <gtest/gtest.h>

#include "finder/PeakList.h"

namespace formivex {
namespace {

TEST(PeakList, ReadsTheUsualLayouts) {
  const struct {
    const char* text;
    std::vector<std::string> expected;  // "mz|intensity|label|adduct|charge|line"
  } cases[] = {
      {"195.0879\n203.0526\n", {"195.0879||||-|1", "203.0526||||-|2"}},
      {"mz,intensity,label\n195.0879,1000,caffeine\n", {"195.0879|1000|caffeine||-|2"}},
      {"m/z\tlabel\tadduct\n203.0526\tglucose\t[M+Na]+\n", {"203.0526||glucose|[M+Na]+|-|2"}},
      {"id;mass;charge\nA1;523.7747;2\n", {"523.7747||A1||2|2"}},
      {"# exported peaks\n\n195.0879 5e4\n  205.1234   12\n",
       {"195.0879|50000|||-|3", "205.1234|12|||-|4"}},
      {"\xEF\xBB\xBFMZ,Name,rt\r\n195.0879,\"caffeine, std\",1.2\r\n",
       {"195.0879||caffeine, std||-|2"}},
      {"mz,adduct,charge\n195.0879,,\n", {"195.0879||||-|2"}},
      // a MassBank peak block: its tag labels the header and is no column
      {"PK$PEAK: m/z int. rel.int.\n  195.0879 2000 999\n", {"195.0879|2000|||-|2"}},
  };
  for (const auto& c : cases) {
    const PeakListRead read = ParsePeakList(c.text);
    EXPECT_EQ(read.error, "") << c.text;
    std::vector<std::string> got;
    for (const Peak& p : read.peaks) {
      char mz[64];
      std::snprintf(mz, sizeof mz, "%.10g", p.mz);
      std::string intensity;
      if (p.intensity) {
        char text[64];
        std::snprintf(text, sizeof text, "%.10g", *p.intensity);
        intensity = text;
      }
      got.push_back(std::string(mz) + "|" + intensity + "|" + p.label + "|" + p.adduct + "|" +
                    (p.charge ? std::to_string(*p.charge) : "-") + "|" + std::to_string(p.line));
    }
    EXPECT_EQ(got, c.expected) << c.text;
  }
}

TEST(PeakList, AFaultNamesItsLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"195.0879\n203.05x\n", "line 2: m/z \"203.05x\" is not a number"},
      {"mz;label\n195,0879;a\n",
       "line 2: m/z \"195,0879\" is not a number; use a decimal point: 195.0879"},
      {"195,0879\n",
       "line 1: \"195,0879\" looks like a number with a decimal comma; use a decimal point"},
      {"195.1\n-3\n", "line 2: m/z must be above 0, got -3"},
      {"195.1\n0\n", "line 2: m/z must be above 0, got 0"},
      {"rt,area\n1,2\n",
       "line 1: \"rt\" is neither an m/z nor a column name (mz, m/z, mass, intensity, label, id, "
       "adduct, charge)"},
      {"label,intensity\nx,2\n", "line 1: the header names no m/z column (mz, m/z or mass)"},
      {"mz,charge\n195.1,1.5\n", "line 2: charge \"1.5\" is not a whole number"},
      {"mz,charge\n195.1,200\n", "line 2: charge \"200\" is beyond -99 to 99"},
      {"label,mz\nonly-a-label\n", "line 2: no m/z on this line"},
      {"", "the peak list holds no peak"},
      {"# nothing\n\n", "the peak list holds no peak"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParsePeakList(c.text).error, c.error) << c.text;
}

}  // namespace
}  // namespace formivex
