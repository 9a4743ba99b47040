#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/FindCommand.h"
#include "finder/ElementBox.h"

namespace formivex::cli {
namespace {

constexpr const char* kWide = "C0-60 H0-120 N0-10 O0-20 P0-2 S0-3 Cl0-3 Br0-2 F0-6";

// Diclofenac [M+H]+ (C14H12Cl2NO2+, 296.02396) measured 1.5 ppm high: its 37Cl cluster.
constexpr const char* kDiclofenac =
    "# diclofenac [M+H]+\n"
    "m/z,intensity\n"
    "296.02440, 100\n297.02770, 15.5\n298.02130, 64.8\n299.02460, 10.2\n300.01860, 10.4\n"
    "301.0222, 1.6\n";

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

class FindSpectrum : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("formivex-spectrum-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string File(const std::string& name, const std::string& text) {
    const std::filesystem::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  static Outcome Find(std::vector<std::string> arguments, const std::string& input = {}) {
    arguments.insert(arguments.end(), {"--catalogue", FORMIVEX_SHIPPED_CATALOGUE});
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = RunFind(arguments, {in, out, err, false});
    return {status, out.str(), err.str()};
  }

  // Column `column` of the data lines of a TSV output.
  static std::vector<std::string> Column(const std::string& tsv, int column) {
    std::vector<std::string> values;
    std::istringstream lines(tsv);
    std::string line;
    std::getline(lines, line);  // header
    while (std::getline(lines, line)) {
      std::istringstream cells(line);
      std::string cell;
      for (int i = 0; i <= column; ++i) std::getline(cells, cell, '\t');
      values.push_back(cell);
    }
    return values;
  }

  std::filesystem::path folder_;
};

// The cluster's lowest m/z is the query; the scores put the true formula first, where the m/z
// error alone ranks it far down.
TEST_F(FindSpectrum, RanksByScore) {
  const std::string spectrum = File("diclofenac.csv", kDiclofenac);
  const Outcome scored = Find({"--spectrum", spectrum, "--elements", kWide});
  ASSERT_EQ(scored.status, 0) << scored.err;
  // Its M+2 and M+4 show the two chlorines.
  EXPECT_EQ(scored.err, "formivex-cli find: the isotope cluster suggests Cl2, C at most 17\n");
  EXPECT_TRUE(scored.out.starts_with(
      "query\tlabel\tmeasured_mz\tadduct\tformula\tion\tmass\tmz\tppm\tmda\trdb\tisotope_score\t"
      "score\tshare\tnitrogen\t"));
  const std::vector<std::string> formulas = Column(scored.out, 4);
  ASSERT_GT(formulas.size(), 100u);
  EXPECT_EQ(formulas[0], "C14H11Cl2NO2");
  EXPECT_EQ(Column(scored.out, 2)[0], "296.0244");
  const std::vector<std::string> scores = Column(scored.out, 12);
  for (std::size_t i = 1; i < scores.size(); ++i) {
    ASSERT_GE(std::stod(scores[i - 1]), std::stod(scores[i])) << i;
  }

  const Outcome byPpm = Find({"--mz", "296.0244", "--elements", kWide, "--sort", "abs-ppm"});
  const std::vector<std::string> ppmOrder = Column(byPpm.out, 4);
  const auto rank = std::find(ppmOrder.begin(), ppmOrder.end(), "C14H11Cl2NO2") - ppmOrder.begin();
  EXPECT_GT(rank, 20);
  EXPECT_EQ(byPpm.out.find("isotope_score"), std::string::npos);  // no spectrum, no isotope term
}

// Procyazine [M+H]+ (C10H14ClN6+; MassBank MSBNK-LCSB-LU122701, A. Elapavalore, T. Kondic,
// R. Singh, E. Schymanski, CC BY): its fragments alone, the precursor less HCl among them, bring
// Cl into the auto box, and the line on standard error says why.
TEST_F(FindSpectrum, MsmsPeaksBringAHalogenIntoTheAutoBox) {
  const std::string msms = File("procyazine.txt",
                                "102.0105 3090.9\n110.0713 2973.1\n144.0326 7331.3\n"
                                "186.0542 749933\n217.1197 88676.9\n226.0855 1411835\n"
                                "236.0698 9544.3\n253.0964 2965048.5\n");
  const std::vector<std::string> query = {"--mz", "253.0964", "--ppm", "10", "--msms", msms};
  std::vector<std::string> fixed = query;
  fixed.insert(fixed.end(), {"--elements", std::string(kDefaultElementRanges)});
  const Outcome plain = Find(fixed);
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::vector<std::string> without = Column(plain.out, 4);
  EXPECT_EQ(std::find(without.begin(), without.end(), "C10H13ClN6"), without.end());
  // Without --elements the box is the auto one.
  EXPECT_EQ(Find(query).out, Find([&] {
                               std::vector<std::string> automatic = query;
                               automatic.insert(automatic.end(), {"--elements", "auto"});
                               return automatic;
                             }())
                                 .out);
  std::vector<std::string> automatic = query;
  automatic.insert(automatic.end(), {"--elements", "auto"});
  const Outcome hinted = Find(automatic);
  ASSERT_EQ(hinted.status, 0) << hinted.err;
  EXPECT_NE(hinted.err.find("formivex-cli find: the MS/MS peaks suggest Cl1-5 (HCl lost from the "
                            "precursor)\n"),
            std::string::npos)
      << hinted.err;
  const std::vector<std::string> with = Column(hinted.out, 4);
  const auto rank = std::find(with.begin(), with.end(), "C10H13ClN6") - with.begin();
  EXPECT_LT(rank, 3);
}

TEST_F(FindSpectrum, SortAndLimitAndJson) {
  const std::string spectrum = File("diclofenac.txt", kDiclofenac);
  // --sort keeps its order; the scores are still given.
  const Outcome byMass =
      Find({"--spectrum", spectrum, "--elements", kWide, "--sort", "mass", "--limit", "3"});
  ASSERT_EQ(byMass.status, 0) << byMass.err;
  const std::vector<std::string> masses = Column(byMass.out, 6);
  ASSERT_EQ(masses.size(), 3u);
  EXPECT_LT(std::stod(masses[0]), std::stod(masses[2]));
  EXPECT_FALSE(Column(byMass.out, 12)[0].empty());
  // --limit keeps the best scores, not the smallest errors.
  const Outcome best = Find({"--spectrum", spectrum, "--elements", kWide, "--limit", "1",
                             "--format", "json", "--mz", "296.0244"});
  ASSERT_EQ(best.status, 0) << best.err;
  EXPECT_NE(best.out.find("\"formula\": \"C14H11Cl2NO2\""), std::string::npos) << best.out;
  EXPECT_NE(best.out.find("\"rdb\": 9.0, \"isotope_score\": -"), std::string::npos) << best.out;
  EXPECT_NE(best.out.find(", \"score\": "), std::string::npos);
  EXPECT_EQ(best.out.find("}, {\"formula\""), std::string::npos);  // one candidate
  // The spectrum from standard input, at unit resolution.
  const Outcome piped =
      Find({"--spectrum", "-", "--elements", kWide, "--resolution", "unit", "--limit", "1"},
           kDiclofenac);
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(Column(piped.out, 4)[0], "C14H11Cl2NO2");
}

// The Cl2 cluster in a box without Cl: besides the hint's warning, the tool says that no
// candidate fits the cluster, on standard error and in json.
TEST_F(FindSpectrum, AClusterNoCandidateFitsIsSaid) {
  const std::string spectrum = File("diclofenac.txt", kDiclofenac);
  const char* box = "C0-60 H0-120 N0-10 O0-20 P0-2 S0-3";
  const Outcome tsv = Find({"--spectrum", spectrum, "--elements", box});
  ASSERT_EQ(tsv.status, 0) << tsv.err;
  EXPECT_NE(tsv.err.find("formivex-cli find: warning: the cluster's M+2 suggests Cl2; Cl is not "
                         "in the element box\n"
                         "formivex-cli find: warning: no candidate's isotope pattern fits the "
                         "cluster (the best, "),
            std::string::npos)
      << tsv.err;
  EXPECT_TRUE(
      tsv.err.ends_with("); the compound may lie outside the m/z window or the element box\n"));
  const Outcome json = Find({"--spectrum", spectrum, "--elements", box, "--format", "json"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("\"element_hints\": \"Cl2, C at most 17\", \"cluster_warning\": "
                          "\"no candidate's isotope pattern fits the cluster (the best, "),
            std::string::npos)
      << json.out;
  // The right box: nothing said.
  const Outcome fitted = Find({"--spectrum", spectrum, "--elements", kWide, "--format", "json"});
  EXPECT_EQ(fitted.out.find("cluster_warning"), std::string::npos);
}

// A whole exported spectrum: with --mz, the cluster is cut from it (said on standard error), its
// hints read from the cluster alone, and the ranking is the cluster's.
TEST_F(FindSpectrum, AWholeSpectrumIsCutAtTheQuery) {
  const std::string spectrum =
      File("whole.txt", "250.0210 40\n278.0110 35\n" +
                            std::string(kDiclofenac).substr(std::string(kDiclofenac).find("296")) +
                            "296.5260 8\n330.0100 30\n");
  const Outcome whole = Find({"--spectrum", spectrum, "--mz", "296.0244", "--elements", kWide});
  ASSERT_EQ(whole.status, 0) << whole.err;
  EXPECT_EQ(whole.err,
            "formivex-cli find: the isotope cluster is 6 of the spectrum's 10 peaks (m/z 296.0244 "
            "to 301.0222)\n"
            "formivex-cli find: the isotope cluster suggests Cl2, C at most 17\n");
  const Outcome cluster =
      Find({"--spectrum", File("cluster.txt", kDiclofenac), "--elements", kWide});
  EXPECT_EQ(whole.out, cluster.out);
  // Without --mz the lowest peak is the query, as for a cluster; the tool says so.
  const Outcome lowest = Find({"--spectrum", spectrum, "--elements", kWide, "--limit", "1"});
  EXPECT_EQ(lowest.status, 0) << lowest.err;
  EXPECT_TRUE(lowest.err.starts_with(
      "formivex-cli find: the isotope cluster is 1 of the spectrum's 10 peaks (m/z 250.021)\n"
      "formivex-cli find: the query is the spectrum's lowest m/z; give --mz for another ion\n"))
      << lowest.err;
}

// Glycitein's MS1 spectrum (MassBank MSBNK-MSSJ-MSJ02021, A. Yamamoto, Tottori University of
// Environmental Studies, CC BY): its [M+Na]+ is the base peak, beside [M+H]+ and [2M+Na]+.
// Its cluster alone favours a nitro compound's [M+H]+; the partner ions settle the reading.
TEST_F(FindSpectrum, PartnerIonsInAWholeSpectrumSettleTheAdduct) {
  const std::string whole =
      "285.0754 3290.7\n307.0568 5968.42\n308.0615 732.19\n591.1256 1838.55\n";
  auto first = [&](const std::string& text) {
    const Outcome run =
        Find({"--spectrum", File("glycitein.txt", text), "--mz", "307.0568", "--adduct", "[M+H]+",
              "--adduct", "[M+Na]+", "--ppm", "10", "--format", "json", "--limit", "1"});
    EXPECT_EQ(run.status, 0) << run.err;
    return run;
  };
  const Outcome cluster = first("307.0568 5968.42\n308.0615 732.19\n");
  const Outcome spectrum = first(whole);
  EXPECT_NE(cluster.out.find("\"formula\": \"C13H10N2O7\""), std::string::npos) << cluster.out;
  EXPECT_NE(spectrum.out.find("\"formula\": \"C16H12O5\", \"ion\": \"C16H12NaO5+\""),
            std::string::npos)
      << spectrum.out;
  EXPECT_NE(spectrum.out.find("\"partner_ions\": \"the spectrum shows the [M+Na]+ reading's "
                              "[M+H]+ (m/z 285.0754) and [2M+Na]+ (m/z 591.1256)\""),
            std::string::npos)
      << spectrum.out;
  EXPECT_EQ(cluster.out.find("partner_ions"), std::string::npos);
  EXPECT_NE(spectrum.err.find("formivex-cli find: the spectrum shows the [M+Na]+ reading's "
                              "[M+H]+ (m/z 285.0754) and [2M+Na]+ (m/z 591.1256)\n"),
            std::string::npos)
      << spectrum.err;
}

// An exported spectrum file reads as its peaks: the same ranking as the two-column list.
TEST_F(FindSpectrum, AnExportedSpectrumFileReadsAsItsPeaks) {
  const std::string cluster = File("cluster.txt", kDiclofenac);
  const std::string record =
      File("ms1.txt",
           "ACCESSION: MSBNK-TEST-0001\nAC$MASS_SPECTROMETRY: MS_TYPE MS\n"
           "PK$PEAK: m/z int. rel.int.\n  296.02440 100 999\n  297.02770 15.5 155\n"
           "  298.02130 64.8 648\n  299.02460 10.2 102\n  300.01860 10.4 104\n"
           "  301.0222 1.6 16\n//\n");
  const Outcome fromList = Find({"--spectrum", cluster, "--elements", kWide});
  const Outcome fromRecord = Find({"--spectrum", record, "--elements", kWide});
  ASSERT_EQ(fromList.status, 0) << fromList.err;
  EXPECT_EQ(fromRecord.status, 0) << fromRecord.err;
  EXPECT_EQ(fromRecord.out, fromList.out);
  EXPECT_EQ(Column(fromRecord.out, 4).front(), "C14H11Cl2NO2");
  // A peak list whose title line reads like an MSP name stays a peak list.
  const std::string titled = File("titled.txt", std::string("Name: diclofenac\n") + kDiclofenac);
  EXPECT_EQ(Find({"--spectrum", titled, "--elements", kWide}).out, fromList.out);

  const std::string fragments = File("fragments.txt", "250.0185 100\n214.0418 45\n");
  const std::string mgf = File("ms2.mgf",
                               "BEGIN IONS\nPEPMASS=296.0244\nMSLEVEL=2\n250.0185 100\n"
                               "214.0418 45\nEND IONS\n");
  const std::vector<std::string> query = {"--mz", "296.0244", "--elements", kWide, "--msms"};
  std::vector<std::string> withList = query, withMgf = query, withCluster = query;
  withList.push_back(fragments);
  withMgf.push_back(mgf);
  withCluster.push_back(record);
  EXPECT_EQ(Find(withMgf).out, Find(withList).out);
  const Outcome wrongKind = Find(withCluster);
  EXPECT_EQ(wrongKind.status, 2);
  EXPECT_EQ(wrongKind.err, "formivex-cli find: " + record + ": an MS1 spectrum, no MS/MS peaks\n");
}

TEST_F(FindSpectrum, BadInput) {
  const std::string bad = File("bad.txt", "195.0877 100\n196,0911 9,8\n");
  const Outcome line = Find({"--spectrum", bad});
  EXPECT_EQ(line.status, 2);
  EXPECT_EQ(line.out, "");
  EXPECT_EQ(line.err, "formivex-cli find: " + bad +
                          ": line 2: expected m/z and intensity, found 4 fields (decimal commas? "
                          "use a decimal point)\n");
  const Outcome missing = Find({"--spectrum", (folder_ / "none.txt").string()});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  const std::string good = File("good.txt", kDiclofenac);
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--spectrum", good, "--peaks", good},
       "formivex-cli find: --spectrum holds one compound's isotope cluster: give it with one "
       "--mz or none\n"},
      {{"--spectrum", good, "--mz", "296.0244", "300.1"},
       "formivex-cli find: --spectrum holds one compound's isotope cluster: give it with one "
       "--mz or none\n"},
      {{"--mz", "296.0244", "--elements", "auto"},
       "formivex-cli find: --elements auto reads the elements from the isotope cluster or the "
       "MS/MS peaks: give --spectrum or --msms\n"},
      {{"--mz", "296.0244", "300.1", "--msms", good},
       "formivex-cli find: --msms holds one compound's fragment peaks: give it with one --mz or "
       "--spectrum\n"},
      {{"--mz", "296.0244", "--accuracy", "0"}, "formivex-cli find: --accuracy must be above 0\n"},
      {{"--spectrum", good, "--resolution", "high"},
       "formivex-cli find: --resolution expects a resolving power (1 to 1e9, e.g. 60000) or "
       "unit, got \"high\"\n"},
  };
  for (const auto& [arguments, error] : cases) {
    const Outcome outcome = Find(arguments);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, error);
    EXPECT_EQ(outcome.out, "");
  }
}

}  // namespace
}  // namespace formivex::cli
