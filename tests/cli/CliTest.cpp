#include <gtest/gtest.h>

#include <sstream>

#include "cli/CliRun.h"

namespace formivex::cli {
namespace {

struct CliRun {
  int status;
  std::string out;
  std::string err;
};

CliRun Cli(std::vector<std::string> arguments) {
  std::ostringstream out, err;
  const int status = RunCli(arguments, out, err);
  return {status, out.str(), err.str()};
}

TEST(Cli, JsonOfTheWorkedExample) {
  const CliRun r = Cli({"--mass", "138.0552", "--tolerance", "10", "--format", "json"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "{\"searched\": 30619, \"hits\": 7, \"rows\": ["
            "[\"CH8N5O3\", \"0.5\", \"138.062714\", \"-7.514\"], "
            "[\"C2H8N3O4\", \"0.5\", \"138.051481\", \"3.719\"], "
            "[\"C3H10N2O4\", \"0.0\", \"138.064057\", \"-8.857\"], "
            "[\"C4H10O5\", \"0.0\", \"138.052823\", \"2.377\"], "
            "[\"C5H6N4O\", \"5.0\", \"138.054161\", \"1.039\"], "
            "[\"C7H8NO2\", \"4.5\", \"138.055504\", \"-0.304\"], "
            "[\"C11H6\", \"9.0\", \"138.046950\", \"8.250\"]]}\n");
}

TEST(Cli, ReportIsTheCalculatorsReport) {
  const CliRun r = Cli({"--mass=138.0552", "--tolerance=5"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "\n"
            "Possible Composition   C:0-11 H:0-50 N:0-5 O:0-8 \n"
            "Tolerance (mmu)        5.0\n"
            "Measured Mass          138.05520\n"
            "Charge                 +0.0\n"
            "\n"
            "Formula:      RDB:   Measured Mass:   Tolerance:\n"
            "C2H8N3O4          0.5     138.051481         3.719\n"
            "C4H10O5           0.0     138.052823         2.377\n"
            "C5H6N4O           5.0     138.054161         1.039\n"
            "C7H8NO2           4.5     138.055504        -0.304\n");
}

TEST(Cli, RangesAndNoMatches) {
  const CliRun r = Cli({"--mass", "12", "--tolerance", "0", "--format", "csv", "--max", "C=1"});
  EXPECT_EQ(r.out, "Formula,RDB,Calc Mass,Deviation mmu\nC,2.0,12.000000,0.000\n");
  const CliRun none = Cli({"--mass", "138.0552", "--min", "C=12", "--format", "json"});
  EXPECT_EQ(none.out, "{\"searched\": 0, \"hits\": 0, \"rows\": [[\"No matches\", \"\", \"\", \"\"]]}\n");
}

TEST(Cli, TextsAreReadAsTheCalculatorReadsThemWithAWarning) {
  const CliRun r = Cli({"--mass", "138,0552", "--tolerance", "10x", "--max", "C=5x", "--format", "json"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("mass \"138,0552\" is not a number; read as 138"), std::string::npos);
  EXPECT_NE(r.err.find("tolerance \"10x\""), std::string::npos);
  EXPECT_NE(r.err.find("maximum of C \"5x\""), std::string::npos);
  const CliRun nan = Cli({"--mass", "nan", "--format", "json"});
  EXPECT_NE(nan.out.find("\"hits\": 1"), std::string::npos) << nan.out;  // mass 0: the empty formula
}

TEST(Cli, CommandLineErrorsExitWithTwoAndTheUsage) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--tolerance", "5"},
      {"--mass", "100", "--bogus"},
      {"--mass", "100", "--max", "Xx=3"},
      {"--mass", "100", "--max", "C"},
      {"--mass", "100", "--format", "xml"},
      {"--mass"},
  };
  for (const auto& arguments : bad) {
    const CliRun r = Cli(arguments);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Usage: formivex-cli"), std::string::npos);
  }
  const CliRun help = Cli({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: formivex-cli", 0), 0u);
}

}  // namespace
}  // namespace formivex::cli
