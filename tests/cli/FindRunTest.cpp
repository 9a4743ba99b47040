// find --input on LC-MS runs through the real tool: the same precursors from mzML and from
// their MGF export rank the same, the run's columns, and a damaged scan skipped by its id.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/ToolRun.h"

namespace formivex {
namespace {

// Runs the command-line tool on LC-MS run files through a shell and compares its exit status, rows
// and messages with fixed expectations. The fixture adds the catalogue to each call, while the
// tests supply the input and an element box where they rank candidates. Fields and Without take
// the tsv apart so that a run's output can be set against output that lacks the run's columns.
// Files a test has to alter or invent are written to the fixture's dir_ before the tool starts.
const std::string kRuns = std::string(FORMIVEX_SPECTRA_TEST_DATA) + "/mzml/";

using test::FileText;
using test::Outcome;

class FindRunTest : public test::ToolRun {
 protected:
  // formivex-cli find `arguments` with the shipped catalogue, nothing on standard input.
  Outcome Tool(const std::string& arguments) const {
    // The qualified call is needed because this one-argument Tool hides the base's two-argument
    // one.
    return ToolRun::Tool(
        "", "find " + arguments + " --catalogue '" + FORMIVEX_SHIPPED_CATALOGUE + "' </dev/null");
  }
};

// The fields of a tsv line, empty ones (also the last) kept.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    // At the last field tab is npos, and substr clamps the huge count to the end of the line.
    // "a\t\t" gives "a", "" and "", since start may equal the line's length.
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// The tsv lines without the columns `drop` (0-based), in order.
std::string Without(const std::string& tsv, const std::vector<std::size_t>& drop) {
  std::istringstream in(tsv);
  std::string line, out;
  while (std::getline(in, line)) {
    const std::vector<std::string> fields = Fields(line);
    bool first = true;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (std::find(drop.begin(), drop.end(), i) != drop.end()) continue;
      // A flag, not out.empty(), decides on the tab: out already holds earlier lines, and a kept
      // empty field must still be followed by its separator.
      if (!first) out += '\t';
      out += fields[i];
      first = false;
    }
    out += '\n';
  }
  return out;
}

TEST_F(FindRunTest, RanksTheRunsPrecursorsAsTheirMgfExport) {
  const std::string options = " --limit 5 --elements 'C0-40 H0-80 N0-5 O0-15 S0-2' --threads 2";
  const Outcome run = Tool("--input '" + kRuns + "SiriusAdapter_4_input.mzML'" + options);
  const Outcome mgf = Tool("--input '" + kRuns + "SiriusAdapter_4_input.mgf'" + options);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(mgf.status, 0) << mgf.err;
  const std::string head = run.out.substr(0, run.out.find('\n'));
  const std::vector<std::string> titles = Fields(head);
  ASSERT_GE(titles.size(), 5u);
  EXPECT_EQ(titles[3], "retention_time_s");
  EXPECT_EQ(titles[4], "scans");
  // The header goes through Without as well, so titles, row order and values must all match, even
  // with two threads.
  EXPECT_EQ(Without(run.out, {3, 4}), mgf.out);
  // The second precursor's two MS/MS scans lie within 20 s: one row, both scan numbers.
  const std::string second = run.out.substr(run.out.find("\n2\t") + 1);
  const std::vector<std::string> row = Fields(second.substr(0, second.find('\n')));
  EXPECT_EQ(row[1], "controllerType=0 controllerNumber=1 scan=5078");
  EXPECT_EQ(row[3], "637.041");
  EXPECT_EQ(row[4], "5078;5208");
  EXPECT_EQ(run.err.find("skipped"), std::string::npos) << run.err;
}

TEST_F(FindRunTest, SkipsADamagedScanByItsIdAndAnnotatesTheRest) {
  std::string text = FileText(kRuns + "SiriusAdapter_4_input.mzML");
  const std::string id = "controllerType=0 controllerNumber=1 scan=5102";
  // The first <binary> after the scan's id opens its m/z array; 8 is the length of that tag.
  const std::size_t binary = text.find("<binary>", text.find("id=\"" + id + "\"")) + 8;
  // Overwriting one character keeps the text's length, so only this scan's base64 is damaged.
  text[binary + 4] = '*';
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // tool reads it.
  std::ofstream(dir_ / "damaged.mzML", std::ios::binary) << text;
  const Outcome run = Tool("--input '" + (dir_ / "damaged.mzML").string() +
                           "' --limit 1 --elements 'C0-40 H0-80 N0-5 O0-15 S0-2' --merge-rt 0");
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.err.find((dir_ / "damaged.mzML").string() + ": scan \"" + id +
                         "\": m/z array: damaged base64: a character \"*\" that is not base64"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("1 spectrum skipped, 46 annotated"), std::string::npos) << run.err;
}

TEST_F(FindRunTest, ReadsAGzipCompressedMzmlAndAnMzxml) {
  const Outcome gz = Tool("--input '" + kRuns +
                          "171103_PMA_TK_QC_04-4to5min.mzML.gz' --limit 1 --format json "
                          "--elements 'C0-30 H0-60 N0-4 O0-10' --merge-rt 60");
  ASSERT_EQ(gz.status, 0) << gz.err;
  // Within 60 s: the scans of m/z 167.0134 every 20 scans, merged.
  EXPECT_NE(gz.out.find("\"label\": \"controllerType=0 controllerNumber=1 scan=2122\", "),
            std::string::npos);
  // The open end of the expected text, after 2162, lets further merged scans follow.
  EXPECT_NE(gz.out.find("\"retention_time_s\": 240.137, \"scans\": [2122, 2142, 2162, "),
            std::string::npos)
      << gz.out.substr(0, 400);
  const Outcome mzxml = Tool("--input '" + kRuns +
                             "S30657.mzXML' --limit 1 --elements 'C0-30 H0-60 N0-4 O0-10 S0-2'");
  ASSERT_EQ(mzxml.status, 0) << mzxml.err;
  // The leading newline and "1" tie the match to a row of the first query; a lone scan is written
  // without a semicolon.
  EXPECT_NE(mzxml.out.find("\n1\tscan=604\t166.053451538086\t245.435\t604\t[M-2H]2-\t"),
            std::string::npos)
      << mzxml.out.substr(0, 400);
}

TEST_F(FindRunTest, SaysFirstThatAnXmlFileIsNoRun) {
  std::ofstream(dir_ / "features.xml") << "<?xml version=\"1.0\"?>\n<featureMap/>\n";
  const Outcome run = Tool("--input '" + (dir_ / "features.xml").string() + "'");
  EXPECT_EQ(run.status, 2);
  // rfind from position 0 can match only at the start, so the result is 0 only when this message
  // comes before anything else.
  EXPECT_EQ(run.err.rfind((dir_ / "features.xml").string() +
                              ": not an mzML or mzXML file: its root element is \"featureMap\"\n",
                          0),
            0u)
      << run.err;
}

}  // namespace
}  // namespace formivex
