#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/CliRun.h"
#include "formivex/Version.h"
#include "tests/support/WorkedExample.h"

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
  EXPECT_EQ(r.out, test::kWorkedExampleReport);
}

TEST(Cli, RangesAndNoMatches) {
  const CliRun r = Cli({"--mass", "12", "--tolerance", "0", "--format", "csv", "--max", "C=1"});
  EXPECT_EQ(r.out, "Formula,RDB,Calc Mass,Deviation mmu\nC,2.0,12.000000,0.000\n");
  const CliRun none = Cli({"--mass", "138.0552", "--min", "C=12", "--format", "json"});
  EXPECT_EQ(none.out,
            "{\"searched\": 0, \"hits\": 0, \"rows\": [[\"No matches\", \"\", \"\", \"\"]]}\n");
}

TEST(Cli, TextsAreReadAsTheCalculatorReadsThemWithAWarning) {
  const CliRun r =
      Cli({"--mass", "138,0552", "--tolerance", "10x", "--max", "C=5x", "--format", "json"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("mass \"138,0552\" has text after the number; read \"138\" as 138"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("tolerance \"10x\""), std::string::npos);
  EXPECT_NE(r.err.find("maximum of C \"5x\""), std::string::npos);
  const CliRun nan = Cli({"--mass", "nan", "--format", "json"});
  EXPECT_NE(nan.out.find("\"hits\": 1"), std::string::npos)
      << nan.out;  // mass 0: the empty formula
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

TEST(Cli, VersionNeedsNoMassAndNoCatalogue) {
  const CliRun r = Cli({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // The version, then the catalogue a run without --catalogue reads.
  EXPECT_EQ(r.out.rfind(std::string("formivex-cli (Formivex) ") + kVersion + "\ncatalogue: ", 0),
            0u)
      << r.out;
  // A bad option beside it is still an error.
  const CliRun bad = Cli({"--version", "--bogus"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
}

}  // namespace
}  // namespace formivex::cli

namespace formivex::cli {
namespace {

class CliCatalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = std::filesystem::temp_directory_path() /
            ("formivex-cli-test-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(path_) << "; test catalogue\n; ruler\n"
                         << "127 I 126.904473 100 1\n"
                         << "35 Cl 34.96885271 75.78 1\n"
                         << "12 Xlongsym 12.0 1 4\n";
  }
  void TearDown() override { std::filesystem::remove(path_); }
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

TEST_F(CliCatalogue, ElementTakesTheSlotWithTheSixDecimalMass) {
  const CliRun r = Cli({"--mass", "207.9", "--tolerance", "20", "--max", "Br=2", "--element",
                        "Br=I", "--catalogue", path(), "--format", "json"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Warnings about the short catalogue only; rows hold iodine at 126.904473 u.
  EXPECT_NE(r.out.find("[\"HO5I\", \"0.0\", \"207.886871\", \"13.129\"]"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("Br"), std::string::npos);
}

TEST_F(CliCatalogue, UnknownSymbolOrMissingCatalogueExitsWithTwo) {
  const CliRun unknown = Cli({"--mass", "100", "--element", "Br=Zz", "--catalogue", path()});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("\"Zz\" is not in the catalogue"), std::string::npos);
  const CliRun missing =
      Cli({"--mass", "100", "--element", "Br=I", "--catalogue", path() + ".missing"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.out, "");
}

TEST_F(CliCatalogue, ListElementsInEachFormat) {
  const CliRun csv = Cli({"--list-elements", "--catalogue", path(), "--format", "csv"});
  EXPECT_EQ(csv.status, 0);
  EXPECT_EQ(csv.out,
            "atomic weight,symbol,exact mass,relative abundance,valence\n"
            "127,I,126.904473,100,1\n35,Cl,34.96885271,75.78,1\n");
  EXPECT_NE(csv.err.find("warning"), std::string::npos);  // the symbol over 7 characters
  const CliRun json = Cli({"--list-elements", "--catalogue", path(), "--format", "json"});
  EXPECT_EQ(
      json.out.rfind("[{\"atomicWeight\": 127, \"symbol\": \"I\", \"exactMass\": 126.904473", 0),
      0u);
  const CliRun table = Cli({"--list-elements", "--catalogue", path()});
  EXPECT_NE(table.out.find("  126.904473"), std::string::npos);
}

TEST(CliSort, RowsFollowSuccessiveHeaderClicks) {
  const CliRun asc = Cli({"--mass", "138.0552", "--sort", "deviation:asc", "--format", "csv"});
  EXPECT_EQ(asc.out,
            "Formula,RDB,Calc Mass,Deviation mmu\n"
            "C3H10N2O4,0.0,138.064057,-8.857\nCH8N5O3,0.5,138.062714,-7.514\n"
            "C7H8NO2,4.5,138.055504,-0.304\nC5H6N4O,5.0,138.054161,1.039\n"
            "C4H10O5,0.0,138.052823,2.377\nC2H8N3O4,0.5,138.051481,3.719\n"
            "C11H6,9.0,138.046950,8.250\n");
  const CliRun text = Cli({"--mass", "138.0552", "--sort", "0:asc", "--format", "json"});
  // Text order: "C11H6" < "C2..." < ... < "CH8N5O3" (byte order, 'H' after the digits).
  EXPECT_NE(text.out.find("\"rows\": [[\"C11H6\""), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("[\"CH8N5O3\", \"0.5\", \"138.062714\", \"-7.514\"]]}"),
            std::string::npos);
  const CliRun bad = Cli({"--mass", "1", "--sort", "mass"});
  EXPECT_EQ(bad.status, 2);
}

}  // namespace
}  // namespace formivex::cli
