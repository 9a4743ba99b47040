#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/FindCommand.h"

namespace formivex::cli {
namespace {

constexpr const char* kWide = "C0-60 H0-120 N0-10 O0-20 P0-2 S0-3 Cl0-3 Br0-2 F0-6";

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// In process, with the shipped catalogue.
Outcome Find(std::vector<std::string> arguments, const std::string& input = {}) {
  arguments.push_back("--catalogue");
  arguments.push_back(FORMIVEX_SHIPPED_CATALOGUE);
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = RunFind(arguments, {in, out, err, false});
  return {status, out.str(), err.str()};
}

// The real tool, as a shell runs it; `input` goes to its standard input.
Outcome Tool(const std::string& arguments, const std::string& input = {}) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("formivex-find-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "in") << input;
  const std::string command = std::string("'") + FORMIVEX_CLI + "' find " + arguments + " <'" +
                              (dir / "in").string() + "' >'" + (dir / "out").string() + "' 2>'" +
                              (dir / "err").string() + "'";
  const int raw = std::system(command.c_str());
  auto slurp = [](const std::filesystem::path& p) {
    std::ifstream f(p);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  };
  Outcome run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "out"), slurp(dir / "err")};
  std::filesystem::remove_all(dir);
  return run;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(FindCommand, CaffeineAsJsonFromTheRealTool) {
  const Outcome r = Tool(std::string("--mz 195.0879 --elements '") + kWide + "' --format json");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // Caffeine first by its score, with its share of the query.
  EXPECT_EQ(r.out.rfind("{\"queries\": [\n  {\"mz\": 195.0879, \"label\": \"\", \"candidates\": "
                        "[{\"formula\": \"C8H10N4O2\", \"ion\": \"C8H11N4O2+\", \"adduct\": "
                        "\"[M+H]+\", \"mass\": 194.08038, \"mz\": 195.08765, \"ppm\": 1.27, "
                        "\"mda\": 0.25, \"rdb\": 6.0, \"score\": -",
                        0),
            0u)
      << r.out;
  const std::size_t share = r.out.find("\"share\": ");
  ASSERT_NE(share, std::string::npos);
  EXPECT_GT(std::stod(r.out.substr(share + 9)), 50.0) << "a clear answer";
  EXPECT_EQ(Count(r.out, "\"formula\""), 8u);
}

TEST(FindCommand, TheIssueExamplesAsTsv) {
  const struct {
    const char* arguments;
    const char* row;
  } cases[] = {
      {"--mz 203.0526 --adduct '[M+Na]+'", "\t[M+Na]+\tC6H12O6\tC6H12NaO6+\t"},
      {"--mz 205.1234 --adduct '[M-H]-'", "\t[M-H]-\tC13H18O2\tC13H17O2-\t"},
      {"--mz 523.7747 --adduct '[M+2H]2+' --elements 'C0-60 H0-120 N0-20 O0-20 S0-3'",
       "\t[M+2H]2+\tC50H71N13O12\t[C50H73N13O12]2+\t"},
  };
  for (const auto& c : cases) {
    const Outcome r = Tool(std::string(c.arguments).find("--elements") == std::string::npos
                               ? std::string(c.arguments) + " --elements '" + kWide + "'"
                               : c.arguments);
    EXPECT_EQ(r.status, 0) << c.arguments << r.err;
    EXPECT_EQ(r.out.rfind("query\tlabel\tmeasured_mz\tadduct\tformula\tion\tmass\tmz\tppm\tmda\t"
                          "rdb\tscore\tshare\tnitrogen\tsenior\tlewis\thc\tratios\tgolden\n",
                          0),
              0u);
    EXPECT_NE(r.out.find(c.row), std::string::npos) << c.arguments << "\n" << r.out;
  }
}

TEST(FindCommand, SeveralAdductsAndValuesInOneRunRankTogether) {
  // Each m/z is one query: its ion types ranked together by score, --limit counting the query.
  const Outcome r =
      Find({"--mz", "195.0879", "217.0698", "--adduct", "[M+H]+", "--adduct", "[M+Na]+",
            "--elements", kWide, "--parity", "even", "--limit", "3", "--format", "csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string line;
  std::getline(lines, line);
  std::map<std::string, std::vector<double>> scores;
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
    scores[cells[0]].push_back(std::stod(cells[11]));
  }
  ASSERT_EQ(scores.size(), 2u) << r.out;
  for (const auto& [query, list] : scores) {
    EXPECT_EQ(list.size(), 3u) << query << "\n" << r.out;
    EXPECT_TRUE(std::is_sorted(list.rbegin(), list.rend())) << query << "\n" << r.out;
  }
  // Unlimited, the sodium adduct of caffeine stands among the protonated readings by its score.
  const Outcome all = Find({"--mz", "217.0698", "--adduct", "[M+H]+", "--adduct", "[M+Na]+",
                            "--elements", kWide, "--parity", "even", "--format", "csv"});
  const std::size_t caffeine = all.out.find("1,,217.0698,[M+Na]+,C8H10N4O2,C8H10N4NaO2+");
  ASSERT_NE(caffeine, std::string::npos) << all.out;
  EXPECT_NE(all.out.find("1,,217.0698,[M+H]+,", caffeine), std::string::npos) << all.out;
}

TEST(FindCommand, PeakListsKeepTheirOrderAndAnswerAsSingleRuns) {
  const std::string peaks =
      "mz,label,adduct,charge\n"
      "203.0526,glucose,[M+Na]+,\n"
      "195.0879,caffeine,,\n"
      "523.7747,angiotensin,,2\n"
      "205.1234,ibuprofen,[M-H]-,\n";
  const std::string elements = "C0-60 H0-120 N0-20 O0-20 S0-3";
  const Outcome batch = Tool("--peaks - --format tsv --elements '" + elements + "'", peaks);
  ASSERT_EQ(batch.status, 0) << batch.err;
  std::string expected;
  const struct {
    const char* mz;
    const char* adduct;
    const char* label;
  } singles[] = {{"203.0526", "[M+Na]+", "glucose"},
                 {"195.0879", "[M+H]+", "caffeine"},
                 {"523.7747", "[M+2H]2+", "angiotensin"},
                 {"205.1234", "[M-H]-", "ibuprofen"}};
  for (std::size_t i = 0; i < 4; ++i) {
    const Outcome one =
        Find({"--mz", singles[i].mz, "--adduct", singles[i].adduct, "--elements", elements});
    ASSERT_EQ(one.status, 0) << one.err;
    std::istringstream lines(one.out);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
      // Same row but the query number and label.
      expected +=
          std::to_string(i + 1) + "\t" + singles[i].label + line.substr(line.find('\t', 2)) + "\n";
    }
  }
  EXPECT_EQ(batch.out.substr(batch.out.find('\n') + 1), expected);
  // No terminal: no progress.
  EXPECT_EQ(batch.err, "");
}

TEST(FindCommand, BadInputGivesOneLineAndStatusTwo) {
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"--mz", "195,0879"},
       "formivex-cli find: m/z \"195,0879\" is not a number; use a decimal point: 195.0879\n"},
      {{"--mz", "0"}, "formivex-cli find: m/z must be above 0, got 0\n"},
      {{"--mz", "nan"}, "formivex-cli find: m/z \"nan\" is not a number\n"},
      {{"--mz", "1e999"}, "formivex-cli find: m/z \"1e999\" is too large\n"},
      {{"--mz", "195.1", "--adduct", "[M+Xx]+"},
       "formivex-cli find: adduct \"[M+Xx]+\" at position 4: unknown element \"Xx\"\n"},
      {{"--mz", "195.1", "--adduct", "M+H"},
       "formivex-cli find: adduct \"M+H\" at position 1: expected '[' as in [M+H]+\n"},
      {{"--mz", "195.1", "--elements", "C0-5 Qq0-1"},
       "formivex-cli find: element ranges \"C0-5 Qq0-1\" at position 6: unknown element \"Qq\"\n"},
      {{"--mz", "195.1", "--elements", "C5-1"},
       "formivex-cli find: element ranges \"C5-1\" at position 2: C: the minimum 5 is larger "
       "than the maximum 1\n"},
      {{"--mz", "195.1", "--elements",
        "C0-1 H0-1 N0-1 O0-1 P0-1 S0-1 F0-1 Cl0-1 Br0-1 I0-1 Na0-1 K0-1 Si0-1 B0-1 Se0-1 Li0-1 "
        "Mg0-1 Ca0-1 Fe0-1 Cu0-1 Zn0-1 Al0-1 As0-1 Sn0-1 Ag0-1"},
       "formivex-cli find: element ranges \"C0-1 H0-1 N0-1 O0-1 P0-1 S0-1 F0-1 Cl0-1 Br0-1 I0-1 "
       "Na0-1 K0-1 Si0-1 B0-1 Se0-1 Li0-1 Mg0-1 Ca0-1 Fe0-1 Cu0-1 Zn0-1 Al0-1 As0-1 Sn0-1 "
       "Ag0-1\" at position 135: more than 24 elements; the search handles at most 24\n"},
      {{"--mz", "195.1", "--ppm", "5,5"},
       "formivex-cli find: --ppm \"5,5\" is not a number; use a decimal point: 5.5\n"},
      {{"--mz", "195.1", "--rdb", "3:1"},
       "formivex-cli find: --rdb: the minimum is larger than the maximum in \"3:1\"\n"},
      {{"--mz", "195.1", "--rules", "nitrogen,silver"},
       "formivex-cli find: --rules: unknown rule \"silver\" (rules: nitrogen, senior, lewis, hc, "
       "ratios, golden)\n"},
      {{"--mz", "195.1", "--limit", "-1"},
       "formivex-cli find: --limit expects a whole number of at least 0 (0: all), got \"-1\"\n"},
  };
  for (const auto& c : cases) {
    const Outcome r = Find(c.arguments);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.message);
  }
  const Outcome missing = Find({"--ppm", "5"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err,
            "formivex-cli find: find needs --mz VALUE..., --peaks FILE or --input FILE; see "
            "formivex-cli find --help\n");
}

TEST(FindCommand, ABadPeakLineStopsBeforeAnyOutput) {
  const Outcome r = Find({"--peaks", "-"}, "mz,adduct\n195.0879,[M+H]+\n203.0526,[M+Q]+\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "formivex-cli find: standard input: line 3: adduct \"[M+Q]+\" at position 4: "
            "unknown element \"Q\"\n");
  const Outcome comma = Find({"--peaks", "-"}, "mz;label\n195.0879;a\n195,0879;b\n");
  EXPECT_EQ(comma.status, 2);
  EXPECT_EQ(comma.out, "");
  EXPECT_EQ(comma.err,
            "formivex-cli find: standard input: line 3: m/z \"195,0879\" is not a number; use a "
            "decimal point: 195.0879\n");
}

TEST(FindCommand, FilesThatCannotBeReadGiveStatusOne) {
  const Outcome r = Find({"--peaks", "/nonexistent/peaks.csv"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "formivex-cli find: cannot read /nonexistent/peaks.csv: No such file or directory\n");
  const Outcome folder = Find({"--peaks", "/"});
  EXPECT_EQ(folder.status, 1);
  const Outcome catalogue = Tool("--mz 195.1 --catalogue /nonexistent/elements.txt");
  EXPECT_EQ(catalogue.status, 1);
  EXPECT_EQ(catalogue.out, "");
  // A full device: the results cannot be written.
  if (std::filesystem::exists("/dev/full")) {
    const int raw = std::system(
        (std::string("'") + FORMIVEX_CLI + "' find --mz 195.0879 >/dev/full 2>/dev/null").c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 1);
  }
}

TEST(FindCommand, HelpAndTheCalculatorModeStayApart) {
  const Outcome help = Tool("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: formivex-cli find", 0), 0u);
  EXPECT_NE(help.out.find("C0-170 H0-300 N0-60 O0-80 P0-10 S0-15"), std::string::npos);
}

}  // namespace
}  // namespace formivex::cli
