// find --input through the real tool: spectrum files of each format, the same spectra in three
// formats, skipped spectra with their file, line and field, and the known formula's rank.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "spectra/SpectrumFileReader.h"
#include "spectra/SpectrumWriter.h"
#include "tests/cli/ToolRun.h"

namespace formivex {
namespace {

const std::string kData = FORMIVEX_SPECTRA_TEST_DATA;

using test::FileText;
using test::Outcome;

class FindInputTest : public test::ToolRun {
 protected:
  // The real tool with the shipped catalogue, as a shell runs it.
  Outcome Tool(const std::string& arguments, const std::string& input = {}) const {
    return ToolRun::Tool("", "find " + arguments + " --catalogue '" + FORMIVEX_SHIPPED_CATALOGUE +
                                 "' <'" + File("stdin", input) + "'");
  }
};

std::vector<std::vector<std::string>> TsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
    rows.push_back(std::move(fields));
  }
  return rows;
}

// Label, adduct and formula of each query's first line, in the order written.
std::vector<std::vector<std::string>> FirstOfEachQuery(const std::string& tsv) {
  std::vector<std::vector<std::string>> firsts;
  const auto rows = TsvRows(tsv);
  std::string last;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    if (rows[r][0] == last) continue;
    last = rows[r][0];
    firsts.push_back({rows[r][1], rows[r][3], rows[r][4]});
  }
  return firsts;
}

struct FormatCase {
  const char* file;
  const char* options;
  int status;
  std::vector<std::vector<std::string>> firsts;  ///< label, adduct, best formula per spectrum
};

TEST_F(FindInputTest, EachFormatGivesOneRankedBlockPerSpectrumInFileOrder) {
  const std::vector<FormatCase> cases = {
      {"features.mgf",
       "",
       0,
       {{"caffeine", "[M+H]+", "C8H10N4O2"},
        {"2", "[M+H]+", "C7H8N4O2"},
        {"3", "[M-H]-", "C9H8O4"},
        {"spectrum 6", "[M+H]+", "C9H9NO3"}}},
      {"library.msp",
       "",
       0,
       {{"Caffeine", "[M+H]+", "C8H10N4O2"}, {"Theophylline", "[M-H]-", "C7H8N4O2"}}},
      // The second record is an MS1 spectrum without precursor m/z: skipped.
      {"massbank-records.txt", "", 3, {{"MSBNK-AAFC-AC000050", "[M+H]+", "C20H20N2O3"}}},
      {"compounds.ms",
       "",
       0,
       {{"caffeine", "[M+H]+", "C8H10N4O2"}, {"theophylline", "[M+H]+", "C7H8N4O2"}}},
      // Read as MGF whatever the first line says; an explicit format that does not fit reads
      // nothing.
      {"features.mgf", "--input-format mgf", 0, {}},
      {"library.msp", "--input-format mgf", 2, {}},
  };
  for (const FormatCase& c : cases) {
    const Outcome run =
        Tool("--input '" + kData + "/" + c.file + "' --limit 3 " + std::string(c.options));
    EXPECT_EQ(run.status, c.status) << c.file << " " << c.options << "\n" << run.err;
    if (!c.firsts.empty()) {
      EXPECT_EQ(FirstOfEachQuery(run.out), c.firsts) << c.file;
    }
    // A clean run says only which ion types the spectra that state none were searched as.
    if (run.status == 0) {
      std::istringstream lines(run.err);
      for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(line.starts_with("formivex-cli find: ") &&
                    line.find(" are searched as ") != std::string::npos)
            << c.file << ": " << line;
      }
    }
  }
  // The MGF's MS1 blocks give isotope scores; its MS/MS the explained peaks.
  const auto rows = TsvRows(Tool("--input '" + kData + "/features.mgf' --limit 1").out);
  ASSERT_EQ(rows.size(), 5u);
  const auto column = [&](const char* title) {
    return std::find(rows[0].begin(), rows[0].end(), title) - rows[0].begin();
  };
  EXPECT_FALSE(rows[1][column("isotope_score")].empty());
  EXPECT_TRUE(rows[3][column("isotope_score")].empty());
  EXPECT_EQ(rows[1][column("explained_peaks")], "2");
  // --limit counts per spectrum; standard input reads as a file does.
  const Outcome piped = Tool("--input - --limit 1", FileText(kData + "/features.mgf"));
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(TsvRows(piped.out), rows);
  // A whole MS1 scan in place of the cluster: the cluster is read from it, and said once.
  std::string whole = FileText(kData + "/features.mgf");
  whole.replace(whole.find("195.0877 100\n"), 0, "110.0713 40\n");
  whole.replace(whole.find("196.0911 9.8\n"), 0, "195.5893 5\n");
  whole.replace(whole.find("END IONS"), 0, "230.1000 30\n");
  const Outcome scan = Tool("--input '" + File("scan.mgf", whole) + "' --limit 1");
  EXPECT_EQ(scan.status, 0) << scan.err;
  EXPECT_EQ(TsvRows(scan.out), rows);
  EXPECT_NE(
      scan.err.find("formivex-cli find: 1 spectra (the first: caffeine) have MS1 peaks beyond "
                    "the precursor's isotope cluster: the cluster was read from them"),
      std::string::npos)
      << scan.err;
}

TEST_F(FindInputTest, SkippedSpectraAreNamedByFileLineAndFieldCountedAndSetTheStatus) {
  struct Bad {
    const char* what;
    const char* block;    ///< an MGF block, after a good one
    const char* message;  ///< expected on standard error
  };
  const std::string good =
      "BEGIN IONS\nTITLE=good\nPEPMASS=195.0877\nCHARGE=1+\n138.0662 100\n"
      "END IONS\n";  // lines 1-6
  const std::vector<Bad> cases = {
      {"unreadable ion type", "BEGIN IONS\nTITLE=odd\nPEPMASS=195.0877\nION=[M+Q]+\nEND IONS\n",
       "bad.mgf: line 7: ion type: "},
      {"no precursor m/z", "BEGIN IONS\nTITLE=none\n138.0662 100\nEND IONS\n",
       "bad.mgf: line 7: PEPMASS"},
      {"a number with a comma", "BEGIN IONS\nTITLE=comma\nPEPMASS=195,0877\nEND IONS\n",
       "bad.mgf: line 9: PEPMASS"},
      {"a peak that does not read",
       "BEGIN IONS\nTITLE=peak\nPEPMASS=195.0877\n138.0662 100\n110.07x 20\nEND IONS\n",
       "bad.mgf: line 11: "},
  };
  for (const Bad& c : cases) {
    const std::string path = File("bad.mgf", good + c.block);
    const Outcome run = Tool("--input '" + path + "' --limit 1");
    EXPECT_EQ(run.status, 3) << c.what << "\n" << run.err;
    EXPECT_NE(run.err.find(std::string(dir_ / "") + c.message), std::string::npos)
        << c.what << ":\n"
        << run.err;
    EXPECT_NE(run.err.find("1 spectrum skipped, 1 annotated"), std::string::npos) << c.what << ":\n"
                                                                                  << run.err;
    // The good spectrum is still written.
    ASSERT_EQ(FirstOfEachQuery(run.out).size(), 1u) << c.what;
    EXPECT_EQ(FirstOfEachQuery(run.out)[0][0], "good") << c.what;
  }
  // Nothing usable: status 2, the count still given.
  const std::string none =
      File("none.mgf", "BEGIN IONS\nTITLE=a\nEND IONS\nBEGIN IONS\nTITLE=b\nEND IONS\n");
  const Outcome run = Tool("--input '" + none + "'");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("2 spectra skipped, 0 annotated"), std::string::npos) << run.err;

  // --input stands alone; its options need it.
  for (const char* arguments : {"--input x.mgf --mz 195.0877", "--input x.mgf --msms x.txt",
                                "--known-formula-field x", "--input x.mgf --input-format mzml"}) {
    const Outcome refused = Tool(arguments);
    EXPECT_EQ(refused.status, 2) << arguments;
    EXPECT_TRUE(refused.out.empty()) << arguments;
  }
}

TEST_F(FindInputTest, TheKnownFormulaIsRankedBesideTheQueryAndNeverChangesTheCandidates) {
  const std::string input = "--input '" + kData + "/features.mgf' --limit 5";
  const Outcome plain = Tool(input);
  const Outcome known = Tool(input + " --known-formula-field FORMULA");
  ASSERT_EQ(known.status, 0) << known.err;
  auto plainRows = TsvRows(plain.out);
  auto knownRows = TsvRows(known.out);
  ASSERT_EQ(knownRows.size(), plainRows.size());
  EXPECT_EQ(knownRows[0][3], "known_formula");
  EXPECT_EQ(knownRows[0][4], "known_rank");
  // Caffeine states its formula and is first; the other spectra state none.
  EXPECT_EQ(knownRows[1][3], "C8H10N4O2");
  EXPECT_EQ(knownRows[1][4], "1");
  EXPECT_EQ(knownRows.back()[3], "");
  EXPECT_EQ(knownRows.back()[4], "");
  // Without the two columns, the lines are the same.
  for (auto& row : knownRows) row.erase(row.begin() + 3, row.begin() + 5);
  EXPECT_EQ(knownRows, plainRows);

  // A known formula that is not among the candidates has no rank; JSON says null.
  const std::string other = File(
      "other.mgf",
      "BEGIN IONS\nTITLE=x\nPEPMASS=195.0877\nCHARGE=1+\nFORMULA=C7H6O5\n138.0662 100\nEND IONS\n");
  const Outcome json =
      Tool("--input '" + other + "' --known-formula-field FORMULA --format json --limit 1");
  EXPECT_NE(json.out.find("\"label\": \"x\", \"known_formula\": \"C7H6O5\", \"known_rank\": null"),
            std::string::npos)
      << json.out;
}

// A few development records, chosen by name so the set stays the same as it grows.
std::vector<std::filesystem::path> SomeDevRecords() {
  std::vector<std::filesystem::path> files;
  const std::filesystem::path dir = std::string(FORMIVEX_MASSBANK_DEV) + "/records";
  if (std::filesystem::is_directory(dir)) {
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  // Every 40th record: different contributors, instruments and ion types.
  std::vector<std::filesystem::path> some;
  for (std::size_t i = 0; i < files.size(); i += 40) some.push_back(files[i]);
  files = std::move(some);
  return files;
}

TEST_F(FindInputTest, TheSameSpectraAsMassBankMgfAndMspRankTheSame) {
  const std::vector<std::filesystem::path> files = SomeDevRecords();
  ASSERT_FALSE(files.empty()) << "no MassBank development records in " FORMIVEX_MASSBANK_DEV;
  std::string massbank;
  for (const auto& file : files) massbank += FileText(file);
  std::istringstream in(massbank);
  SpectrumFileReader reader(in, "records");
  std::ostringstream mgf, msp;
  std::size_t count = 0;
  while (std::optional<SpectrumRecord> record = reader.next()) {
    WriteMgf(mgf, *record);
    WriteMsp(msp, *record);
    ++count;
  }
  ASSERT_GE(count, 5u);
  const std::string options = " --limit 5 --format json";
  const Outcome fromMassBank = Tool("--input '" + File("records.txt", massbank) + "'" + options);
  const Outcome fromMgf = Tool("--input '" + File("records.mgf", mgf.str()) + "'" + options);
  const Outcome fromMsp = Tool("--input '" + File("records.msp", msp.str()) + "'" + options);
  EXPECT_EQ(fromMassBank.status, reader.skippedCount() ? 3 : 0) << fromMassBank.err;
  EXPECT_EQ(fromMgf.status, 0) << fromMgf.err;
  EXPECT_EQ(fromMsp.status, 0) << fromMsp.err;
  EXPECT_NE(fromMgf.out.find("\"explained\": [{"), std::string::npos);
  EXPECT_EQ(fromMgf.out, fromMassBank.out);
  EXPECT_EQ(fromMsp.out, fromMassBank.out);
}

// A spectrum that states no ion type is searched as its polarity's usual ion types, ranked
// together in one block of at most 20 candidates (--limit 0: all), and the run says so once.
TEST_F(FindInputTest, ASpectrumWithoutIonTypeIsRankedOverTheUsualOnes) {
  const std::string mgf = File("unknown.mgf",
                               "BEGIN IONS\nPEPMASS=195.0877\nCHARGE=1+\n138.0662 100\n"
                               "110.0713 20\nEND IONS\n"
                               "BEGIN IONS\nPEPMASS=179.0350\nCHARGE=1-\n135.0452 100\n"
                               "END IONS\n");
  const Outcome run = Tool("--input '" + mgf + "' --ppm 20");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto rows = TsvRows(run.out);
  const auto column = [&](const char* title) {
    return std::find(rows[0].begin(), rows[0].end(), title) - rows[0].begin();
  };
  std::map<std::string, std::vector<std::vector<std::string>>> queries;
  for (std::size_t r = 1; r < rows.size(); ++r) queries[rows[r][0]].push_back(rows[r]);
  ASSERT_EQ(queries.size(), 2u);
  for (const auto& [query, list] : queries) {
    EXPECT_LE(list.size(), 20u) << query;
    std::set<std::string> adducts;
    for (std::size_t k = 0; k < list.size(); ++k) {
      adducts.insert(list[k][column("adduct")]);
      if (k) {
        EXPECT_GE(std::stod(list[k - 1][column("score")]), std::stod(list[k][column("score")]));
      }
    }
    EXPECT_GT(adducts.size(), 1u) << query;
    // Each row says its place in the query and the query's notes.
    for (std::size_t k = 0; k < list.size(); ++k) {
      EXPECT_EQ(list[k][column("rank")], std::to_string(k + 1));
      EXPECT_EQ(list[k][column("fit_flags")], list[0][column("fit_flags")]);
    }
    const bool positive = query == "1";
    for (const std::string& adduct : adducts)
      EXPECT_EQ(adduct.back() == '+', positive) << query << " " << adduct;
  }
  EXPECT_EQ(queries["1"].front()[column("formula")], "C8H10N4O2");
  EXPECT_EQ(queries["1"].front()[column("adduct")], "[M+H]+");
  EXPECT_NE(run.err.find("positive spectra that state no ion type are searched as [M+H]+, "
                         "[M+Na]+, [M+NH4]+, [M+K]+, [M-H2O+H]+, [M]+"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("negative spectra that state no ion type are searched as [M-H]-"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(queries["1"].front()[column("fit_flags")], "");
  // A spectrum whose one peak no candidate explains is flagged, in every format.
  const std::string flagged =
      File("flagged.mgf", "BEGIN IONS\nPEPMASS=195.0877\nCHARGE=1+\n100.5 100\nEND IONS\n");
  EXPECT_EQ(TsvRows(Tool("--input '" + flagged + "'").out)[1][column("fit_flags")],
            "low_explained");
  const Outcome json = Tool("--input '" + flagged + "' --limit 1 --format json");
  EXPECT_NE(json.out.find("\"fit_flags\": [\"low_explained\"], \"candidates\""), std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find(", \"rank\": 1}"), std::string::npos) << json.out;
  const auto all = TsvRows(Tool("--input '" + mgf + "' --ppm 20 --limit 0").out);
  EXPECT_GT(all.size(), rows.size());
  // --adduct restricts the ion types of a spectrum that states none.
  const auto restricted =
      TsvRows(Tool("--input '" + mgf + "' --adduct '[M+Na]+' --adduct '[M-H]-'").out);
  for (std::size_t r = 1; r < restricted.size(); ++r)
    EXPECT_EQ(restricted[r][column("adduct")], restricted[r][0] == "1" ? "[M+Na]+" : "[M-H]-");
}

}  // namespace
}  // namespace formivex
