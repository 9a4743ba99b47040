// Rows written as the search finds them, held compactly for --sort, and the warnings about
// readings that make a search empty or differ from the text.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/CliOutput.h"
#include "cli/CliRun.h"
#include "cli/HeldRows.h"
#include "report/ReportLines.h"
#include "search/CollectedResults.h"
#include "search/SlotTable.h"
#include "text/TextNumber.h"

namespace formivex::cli {
namespace {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome Cli(std::vector<std::string> arguments) {
  std::ostringstream out, err;
  const int status = RunCli(arguments, out, err);
  return {status, out.str(), err.str()};
}

struct StreamCase {
  double mass, toleranceMmu;
  std::vector<std::pair<int, int>> maxima;  // slot, maximum
  std::vector<std::string> arguments;
};

// Each format as the whole-list functions write it from the collected rows: the output as it
// was before rows were streamed.
TEST(CliStream, EveryFormatIsTheWholeListTextByteForByte) {
  const std::vector<StreamCase> cases = {
      {138.0552, 10, {}, {"--mass", "138.0552", "--tolerance", "10"}},
      {138.0552, 5000, {}, {"--mass", "138.0552", "--tolerance", "5000"}},
      {338.0552,
       800,
       {{12, 3}, {11, 2}, {7, 1}},
       {"--mass", "338.0552", "--tolerance", "800", "--max", "Cl=3", "--max", "S=2", "--max",
        "F=1"}},
      {138.0552,
       10,
       {{0, 0}, {2, 0}},
       {"--mass", "138.0552", "--max", "C=0", "--max", "H=0"}},  // none
      // 429,948 rows: more than the tool holds before the head, so it searches twice.
      {600,
       100000,
       {{12, 3}, {11, 3}},
       {"--mass", "600", "--tolerance", "100000", "--max", "Cl=3", "--max", "S=3"}},
  };
  for (const StreamCase& c : cases) {
    SlotTable slots = BuiltInSlotTable();
    for (const auto& [slot, maximum] : c.maxima)
      slots[static_cast<std::size_t>(slot)].maxCount = maximum;
    CollectedResults all;
    RunSearch(slots, {.measuredMass = c.mass, .toleranceMmu = c.toleranceMmu}, all, all);
    ReportInputs report{.toleranceMmu = c.toleranceMmu,
                        .measuredMass = c.mass,
                        .charge = 0,
                        .slotCount = kSlotCount,
                        .rows = all.rows};
    const std::pair<const char*, std::string> expected[] = {
        {"json", FormatJson(all.searched, all.hits, all.rows)},
        {"csv", FormatCsv(all.rows)},
        {"report", ReportText(BuildReportLines(slots, report))}};
    for (const auto& [format, text] : expected) {
      std::vector<std::string> arguments = c.arguments;
      arguments.insert(arguments.end(), {"--format", format});
      const Outcome r = Cli(arguments);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, text) << format << " " << c.arguments[1] << " " << c.arguments[3];
    }
  }
}

TEST(CliStream, HeldRowsGiveBackEveryTextWhateverItsLength) {
  HeldRows held;
  const std::vector<std::string> texts = {"",
                                          "C",
                                          std::string(127, 'a'),
                                          std::string(128, 'b'),
                                          std::string(3000, 'c'),
                                          std::string("a\0b", 3)};
  const std::string huge(3u << 20, 'd');  // longer than a block
  auto cell = [&](int round, int column) -> const std::string& {
    if (round % 10007 == 5) return huge;
    return texts[static_cast<std::size_t>(round * (column + 1) / (column + 1 + column)) %
                 texts.size()];
  };
  constexpr int kRows = 30000;  // several 1 MiB blocks
  for (int round = 0; round < kRows; ++round)
    held.add({cell(round, 0), cell(round, 1), "0.5", std::to_string(round)});
  ASSERT_EQ(held.size(), static_cast<std::size_t>(kRows));
  for (int round = 0; round < kRows; ++round) {
    const RowCells row = held.row(static_cast<std::size_t>(round));
    ASSERT_EQ(row[0], cell(round, 0)) << round;
    ASSERT_EQ(row[1], cell(round, 1)) << round;
    ASSERT_EQ(row[2], "0.5");
    ASSERT_EQ(row[3], std::to_string(round));
  }
}

TEST(CliStream, SortedRowsAreTheHeaderClickOrderOfEveryRow) {
  // Many rows, several clicks: the result must hold each row once, in the clicked order.
  const Outcome r = Cli({"--mass", "338.0552", "--tolerance", "3000", "--max", "Cl=3", "--sort",
                         "rdb:desc", "--sort", "mass:asc", "--format", "csv"});
  const Outcome plain =
      Cli({"--mass", "338.0552", "--tolerance", "3000", "--max", "Cl=3", "--format", "csv"});
  ASSERT_EQ(r.status, 0);
  std::vector<std::string> sorted, unsorted;
  std::istringstream a(r.out), b(plain.out);
  for (std::string line; std::getline(a, line);) sorted.push_back(line);
  for (std::string line; std::getline(b, line);) unsorted.push_back(line);
  ASSERT_GT(sorted.size(), 1000u);
  double previous = 0;
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    const double mass =
        ParseReal(sorted[i].substr(sorted[i].find(',', sorted[i].find(',') + 1) + 1));
    if (i > 1) {
      EXPECT_LE(previous, mass) << sorted[i];
    }
    previous = mass;
  }
  std::sort(sorted.begin(), sorted.end());
  std::sort(unsorted.begin(), unsorted.end());
  EXPECT_EQ(sorted, unsorted);
}

TEST(CliWarnings, ReadingsThatDifferFromTheTextOrEmptyTheSearch) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--mass", "1e400"},
       "mass \"1e400\" lies beyond the range of a double; read as 1.79769e+308"},
      {{"--mass", "-1e999"},
       "mass \"-1e999\" lies beyond the range of a double; read as -1.79769e+308"},
      {{"--mass", "100", "--max", "C=99999999999"},
       "maximum of C \"99999999999\" lies beyond the range of a 32-bit whole number; read as "
       "2147483647"},
      {{"--mass", "100", "--min", "H=-3000000000", "--max", "H=-3000000000"},
       "minimum of H \"-3000000000\" lies beyond the range of a 32-bit whole number; read as "
       "-2147483648"},
      {{"--mass", "100", "--max", "N=5x"},
       "maximum of N \"5x\" has text after the number; read \"5\" as 5"},
      {{"--mass", "100", "--max", "N= 5.9"},
       "maximum of N \" 5.9\" has text after the number; read \" 5\" as 5"},
      {{"--mass", "100", "--charge", "x1"}, "charge \"x1\" is not a number; read as 0"},
      {{"--mass", "100", "--min", "C=5", "--max", "C=3"},
       "the minimum of C (5) is above its maximum (3): no formula can match"},
      {{"--mass", "100", "--min", "F=1"}, "the minimum of F (1) is above its maximum (0)"},
      {{"--mass", "100", "--tolerance", "-5"},
       "the tolerance (-5 mmu) is negative: the mass window is empty and no formula can match"},
  };
  for (const auto& [arguments, warning] : cases) {
    const Outcome r = Cli(arguments);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("formivex-cli: warning: " + warning), std::string::npos) << r.err;
  }
  // Texts read whole and in range say nothing.
  EXPECT_EQ(Cli({"--mass", "1.7e308", "--min", "C=2147483647", "--max", "C=2147483647", "--min",
                 "H=-2147483648", "--max", "H=-2147483648", "--tolerance", "0"})
                .err,
            "");
}

TEST(CliFormula, NegativeCountsKeepTheirSign) {
  const Outcome r = Cli({"--mass", "17.997989", "--min", "C=-1", "--max", "C=0", "--max", "H=0",
                         "--max", "N=1", "--max", "O=1", "--format", "csv"});
  EXPECT_EQ(r.out, "Formula,RDB,Calc Mass,Deviation mmu\nC-1NO,0.5,17.997989,0.000\n");
  const Outcome two =
      Cli({"--mass", "-3.9949", "--tolerance", "20000", "--max", "C=2", "--min", "O=-2", "--max",
           "O=-1", "--max", "H=1", "--max", "N=0", "--format", "csv"});
  EXPECT_EQ(two.out,
            "Formula,RDB,Calc Mass,Deviation mmu\n"
            "O-1,1.0,-15.994915,12000.015\nHO-1,0.5,-14.987090,10992.190\n"
            "CO-2,2.0,-19.989829,15994.929\nCO-1,2.0,-3.994915,0.015\n"
            "CHO-2,1.5,-18.982004,14987.104\nCHO-1,1.5,-2.987090,-1007.810\n");
}

}  // namespace
}  // namespace formivex::cli
