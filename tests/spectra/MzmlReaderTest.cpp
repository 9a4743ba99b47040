// The run reader on real runs against their reference figures, and on hand-made runs: every
// encoding, and each kind of damage skipping the one scan it hits, named by its id.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "spectra/MzmlReader.h"
#include "spectra/SpectrumFileReader.h"
#include "tests/spectra/RunFixture.h"

namespace formivex {
namespace {

// Checks the mzML and mzXML reader at two levels: MzmlReader, which yields single scans, and
// SpectrumFileReader, which merges MS/MS scans into one record per precursor. Sample runs are
// compared with the stored figures in kSamples, and the merged records are checked against the
// scans of the same file read separately. The other tests build small runs in memory, partly from
// fixture scans that they then damage, and compare the decoded values or the exact messages. Scans
// drains a reader into a ReadScans, which most tests then inspect.
const std::string kRuns = std::string(FORMIVEX_SPECTRA_TEST_DATA) + "/mzml/";

// What a reader has produced once it is drained: the scans it gave, and its messages, skip count
// and file kind as they stand at the end.
struct ReadScans {
  std::vector<RunScan> scans;
  std::vector<std::string> messages;
  std::size_t skipped = 0;
  MzmlReader::Kind kind = MzmlReader::Kind::Unknown;
};

// The name becomes the prefix of the reader's messages; the default is the "run.mzML" that the
// expected texts of the in-memory tests begin with. Messages, count and kind are fetched after the
// loop, when the whole input has been seen.
ReadScans Scans(std::istream& in, const std::string& name = "run.mzML") {
  SpectrumInput input(in);
  MzmlReader reader(input, name);
  ReadScans read;
  while (std::optional<RunScan> scan = reader.next()) read.scans.push_back(std::move(*scan));
  read.messages = reader.messages();
  read.skipped = reader.skippedCount();
  read.kind = reader.kind();
  return read;
}

ReadScans ScansOfText(const std::string& text) {
  std::istringstream in(text);
  return Scans(in);
}

ReadScans ScansOfFile(const std::string& file) {
  std::ifstream in(kRuns + file, std::ios::binary);
  return Scans(in, file);
}

struct Top {
  double mz, intensity;
};

// Figures of reference/figures.json of the sample folder (tests/spectra/data/mzml/README.md).
struct SampleCase {
  std::string file;
  // Number of scans by MS level and polarity sign: "2-" stands for the negative MS/MS scans.
  std::map<std::string, std::size_t> byLevelPolarity;
  std::size_t ms1Peaks, ms2Peaks;
  double ms1Sum, ms2Sum;
  // Retention times in seconds of the earliest and latest scan.
  double rtFirst, rtLast;
  // MS/MS scans whose precursor charge is not 0.
  std::size_t withCharge;
  // A listed MS/MS scan.
  std::string id;
  double precursorMz;
  // As the scan gives it, without the sign of the polarity; 0 when it states no charge.
  int charge;
  std::size_t peaks;
  // Most intense first, and by rising m/z where intensities are equal, as the two peaks of 45.0 in
  // the second sample show. The list may stop before the scan's last peak.
  std::vector<Top> top;
};

const std::vector<SampleCase> kSamples = {
    {"SiriusAdapter_4_input.mzML",
     {{"1-", 45}, {"2-", 47}},
     255,
     53,
     215502825.04492188,
     190850.92016601562,
     635.15886,
     669.5958,
     46,
     "controllerType=0 controllerNumber=1 scan=5190",
     588.8979,
     1,
     2,
     {{388.5009460449219, 2440.91552734375}, {383.35174560546875, 2312.426513671875}}},
    {"AssayGeneratorMetabo_input.mzML",
     {{"1+", 46}, {"2+", 213}},
     6900,
     2642,
     60329380.11431885,
     1461255.6481866837,
     430.017,
     469.917,
     0,
     "sample=1 period=1 cycle=676 experiment=9",
     629.197290271399,
     0,
     12,
     {{326.09386185091154, 8172.0},
      {326.15299961184627, 287.64306640625},
      {325.1071584727748, 60.0},
      {326.5173416891119, 45.0},
      {328.3137874351253, 45.0}}},
    {"S30657.mzXML",
     {{"1+", 481}, {"1-", 480}, {"2+", 101}, {"2-", 11}},
     28972,
     3814,
     126423232417.46973,
     2068960687.755371,
     240.418,
     899.485,
     112,
     "scan=1595",
     290.135040283203,
     1,
     37,
     {{58.06604766845703, 303390.375},
      {161.09237670898438, 226560.3125},
      {215.10324096679688, 94771.671875},
      {122.56779479980469, 80904.796875},
      {84.04515075683594, 63295.13671875}}},
    {"171103_PMA_TK_QC_04-4to5min.mzML.gz",
     {{"1+", 126}, {"2+", 381}},
     133086,
     9850,
     18009170175.07373,
     1172203632.9348145,
     240.13694999999998,
     299.937234,
     313,
     "controllerType=0 controllerNumber=1 scan=2375",
     225.065841674805,
     1,
     22,
     {{225.0658721923828, 955379.25},
      {207.05538940429688, 563565.4375},
      {179.06036376953125, 163216.734375},
      {113.96430206298828, 13743.685546875},
      {197.07200622558594, 13452.4873046875}}},
};

TEST(MzmlReader, ReadsEverySampleScanAsTheReferenceFigures) {
  for (const SampleCase& c : kSamples) {
    SCOPED_TRACE(c.file);
    const ReadScans read = ScansOfFile(c.file);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(read.messages.empty()) << read.messages.front();
    EXPECT_EQ(read.skipped, 0u);
    std::map<std::string, std::size_t> byLevelPolarity;
    // Indexed directly by MS level, with element 0 unused. The assertion on msLevel in the loop
    // keeps the index within the three elements.
    std::size_t peaks[3] = {}, withCharge = 0;
    double sums[3] = {};
    // Infinite starting values make the first scan replace both limits.
    double rtFirst = HUGE_VAL, rtLast = -HUGE_VAL;
    const RunScan* listed = nullptr;
    for (const RunScan& scan : read.scans) {
      ++byLevelPolarity[std::to_string(scan.msLevel) + (scan.polarity > 0 ? "+" : "-")];
      ASSERT_TRUE(scan.msLevel == 1 || scan.msLevel == 2);
      peaks[scan.msLevel] += scan.peaks.size();
      for (const IsotopePeak& p : scan.peaks) sums[scan.msLevel] += p.intensity;
      ASSERT_TRUE(scan.retentionTime);
      rtFirst = std::min(rtFirst, *scan.retentionTime);
      rtLast = std::max(rtLast, *scan.retentionTime);
      withCharge += scan.msLevel == 2 && scan.precursorCharge != 0;
      // Points into read.scans, which must not change while listed is in use.
      if (scan.id == c.id) listed = &scan;
    }
    EXPECT_EQ(byLevelPolarity, c.byLevelPolarity);
    EXPECT_EQ(peaks[1], c.ms1Peaks);
    EXPECT_EQ(peaks[2], c.ms2Peaks);
    // Summed in m/z order here, in file order there: the last digits may differ.
    EXPECT_NEAR(sums[1], c.ms1Sum, c.ms1Sum * 1e-9);
    EXPECT_NEAR(sums[2], c.ms2Sum, c.ms2Sum * 1e-9);
    EXPECT_NEAR(rtFirst, c.rtFirst, 1e-3);
    EXPECT_NEAR(rtLast, c.rtLast, 1e-3);
    EXPECT_EQ(withCharge, c.withCharge);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(*listed->precursorMz, c.precursorMz);
    EXPECT_EQ(listed->precursorCharge, c.charge);
    ASSERT_EQ(listed->peaks.size(), c.peaks);
    std::vector<IsotopePeak> byIntensity = listed->peaks;
    // The scan's peaks come in m/z order, so they are ranked on a copy. The tie rule on m/z
    // matches the order of c.top; without it 326.517 and 328.314, both of intensity 45.0, would
    // have no defined rank of their own.
    std::stable_sort(byIntensity.begin(), byIntensity.end(),
                     [](const IsotopePeak& a, const IsotopePeak& b) {
                       return a.intensity != b.intensity ? a.intensity > b.intensity : a.mz < b.mz;
                     });
    for (std::size_t i = 0; i < c.top.size(); ++i) {
      EXPECT_EQ(byIntensity[i].mz, c.top[i].mz) << i;
      EXPECT_EQ(byIntensity[i].intensity, c.top[i].intensity) << i;
    }
  }
}

// One record per precursor: the listed scan's record holds its precursor, its peaks merged with
// the other scans of its precursor, and its survey cluster.
TEST(MzmlReader, GivesEachSamplePrecursorItsMergedSpectrumAndSurveyCluster) {
  for (const SampleCase& c : kSamples) {
    SCOPED_TRACE(c.file);
    std::ifstream in(kRuns + c.file, std::ios::binary);
    SpectrumFileReader reader(in, c.file);
    ASSERT_TRUE(reader.readsRun());
    std::size_t ms2 = 0, merged = 0;
    // Adds the counts whose key begins with level 2, in both polarities: 101 + 11 = 112 for the
    // mzXML sample.
    for (const auto& [key, count] : c.byLevelPolarity) ms2 += key[0] == '2' ? count : 0;
    std::optional<SpectrumRecord> listed;
    const ReadScans scans = ScansOfFile(c.file);
    // Finds the scans a record was merged from by their number. The pointers refer to scans, which
    // therefore has to outlive the map; at() throws if a record names a number the scan reader did
    // not give.
    std::map<long long, const RunScan*> byNumber;
    for (const RunScan& scan : scans.scans) byNumber[scan.scanNumber] = &scan;
    while (std::optional<SpectrumRecord> record = reader.next()) {
      merged += record->scans.size();
      ASSERT_TRUE(record->retentionTime);
      ASSERT_FALSE(record->scans.empty());
      // The first scan in the list gives the record its label and its precursor m/z, so both are
      // compared exactly.
      const RunScan& first = *byNumber.at(record->scans.front());
      EXPECT_EQ(record->label, first.id);
      EXPECT_EQ(*record->precursorMz, *first.precursorMz);
      for (const long long number : record->scans) {
        const RunScan& member = *byNumber.at(number);
        EXPECT_LE(*member.retentionTime - *record->retentionTime, 20.0);
        // 10 ppm of the record's precursor: about 0.0059 at m/z 588.8979.
        EXPECT_LE(std::abs(*member.precursorMz - *record->precursorMz),
                  *record->precursorMz * 10e-6);
        EXPECT_EQ(member.polarity > 0 ? "positive" : "negative", record->ionMode);
        // Copied, because the record itself is gone after this turn of the loop.
        if (member.id == c.id) listed = *record;
      }
      for (const IsotopePeak& p : record->ms1)
        EXPECT_LE(std::abs(p.mz - *record->precursorMz), 80.0);
    }
    // The member counts of the records add up to the number of MS/MS scans, so a dropped scan or
    // one merged twice changes the total.
    EXPECT_EQ(merged, ms2);
    EXPECT_EQ(reader.skippedCount(), 0u);
    EXPECT_EQ(reader.format(), c.file.find("mzXML") != std::string::npos ? SpectrumFormat::MzXml
                                                                         : SpectrumFormat::Mzml);
    ASSERT_TRUE(listed);
    // The record's charge carries the sign of the ion mode while the scan's does not: charge 1 in
    // a negative run is expected as -1.
    EXPECT_EQ(listed->charge, c.charge * (listed->ionMode == "negative" ? -1 : 1));
    // Every one of the listed scan's most intense peaks is in the merged spectrum.
    for (const Top& top : c.top) {
      // Compared within 10 ppm and on m/z alone, since merging with other scans can change a
      // peak's m/z and intensity.
      const bool found = std::any_of(
          listed->msms.begin(), listed->msms.end(),
          [&](const IsotopePeak& p) { return std::abs(p.mz - top.mz) <= top.mz * 10e-6; });
      EXPECT_TRUE(found) << top.mz;
    }
  }
}

// The survey cluster of a precursor: the peaks within 80 u in the MS1 scan before its MS/MS
// scan, the monoisotopic peak among them (scan 5102 of the negative run: m/z 398.09).
TEST(MzmlReader, TakesTheClusterFromTheSurveyScanBeforeTheMsms) {
  std::ifstream in(kRuns + "SiriusAdapter_4_input.mzML", std::ios::binary);
  SpectrumReadOptions options;
  options.run.rtWindowS = 0;  // each MS/MS scan its own record
  SpectrumFileReader reader(in, "run", options);
  // The same file read scan by scan, from which the expected cluster is worked out without using
  // the record reader.
  const ReadScans scans = ScansOfFile("SiriusAdapter_4_input.mzML");
  std::size_t checked = 0;
  while (std::optional<SpectrumRecord> record = reader.next()) {
    ASSERT_EQ(record->scans.size(), 1u);
    // Ends as the last MS1 scan in file order before the record's own scan, because the loop stops
    // on reaching that scan. It stays null if no MS1 scan came earlier, and the expected cluster
    // is then empty.
    const RunScan* survey = nullptr;
    for (const RunScan& scan : scans.scans) {
      if (scan.scanNumber == record->scans.front()) break;
      if (scan.msLevel == 1) survey = &scan;
    }
    std::vector<IsotopePeak> expected;
    for (const IsotopePeak& p : survey ? survey->peaks : std::vector<IsotopePeak>{}) {
      if (std::abs(p.mz - *record->precursorMz) <= 80.0) expected.push_back(p);
    }
    ASSERT_EQ(record->ms1.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(record->ms1[i].mz, expected[i].mz);
    ++checked;
  }
  // The file has 47 negative MS/MS scans, one record each with merging off. The check also fails
  // if the reader gives nothing and the loop never runs.
  EXPECT_EQ(checked, 47u);
}

// Rising m/z, so the order survives the reader's sorting. 299.987654321 has no exact 32-bit float,
// which makes rounding visible.
std::vector<double> Masses() { return {100.0, 150.0625, 150.0701, 299.987654321, 1200.5}; }
// One value for each of Masses(). The zero must come back as a peak too, since the tests compare
// the full peak count.
std::vector<double> Intensities() { return {10.0, 2500.0, 0.0, 125000.0, 7.0}; }

// Takes minutes, whereas the reader gives seconds: the default 1.0 is read as 60.0.
test::FixtureScan Survey(double rtMinutes = 1.0) {
  test::FixtureScan s;
  s.rtMinutes = rtMinutes;
  s.mz = Masses();
  s.intensity = Intensities();
  return s;
}

// A survey scan turned into an MS/MS scan with the same peaks. A precursor of 0 serves as "no
// precursor" in the damage test.
test::FixtureScan Msms(double precursor, double rtMinutes) {
  test::FixtureScan s = Survey(rtMinutes);
  s.msLevel = 2;
  s.precursorMz = precursor;
  s.charge = 1;
  return s;
}

// Each encoding decodes to the numbers written (exactly where the encoding is exact, as
// libmsnumpress decodes its own blocks for Numpress), plain and indexed, in one run.
TEST(MzmlReader, DecodesEveryEncoding) {
  using test::Encoding;
  namespace np = ms::numpress::MSNumpress;
  struct Case {
    Encoding mz, intensity;
  };
  // The m/z and intensity encodings differ in most pairs, so applying one array's encoding to the
  // other would show.
  const std::vector<Case> cases = {
      {Encoding::Float64, Encoding::Float32},         {Encoding::Float32, Encoding::Float64},
      {Encoding::Float64Zlib, Encoding::Float64Zlib}, {Encoding::Linear, Encoding::Pic},
      {Encoding::LinearZlib, Encoding::Slof},
  };
  for (const bool indexed : {false, true}) {
    std::vector<test::FixtureScan> scans;
    for (const Case& c : cases) {
      test::FixtureScan s = Survey();
      s.mzEncoding = c.mz;
      s.intensityEncoding = c.intensity;
      scans.push_back(s);
    }
    const ReadScans read = ScansOfText(test::MakeMzml(scans, indexed));
    EXPECT_TRUE(read.messages.empty()) << read.messages.front();
    ASSERT_EQ(read.scans.size(), cases.size());
    // Gives the numbers the reader should return for an encoding. Lossy ones go through the same
    // rounding: a cast to float, or libmsnumpress decoding its own bytes.
    const auto expected = [](const std::vector<double>& values, Encoding e) {
      std::vector<double> out;
      const std::vector<std::uint8_t> bytes = test::Bytes(values, e);
      switch (e) {
        case Encoding::Float32:
          for (const double v : values) out.push_back(static_cast<float>(v));
          return out;
        case Encoding::Linear:
          np::decodeLinear(bytes, out);
          return out;
        case Encoding::LinearZlib:
          // The zlib layer loses nothing, so the plain Linear block decodes to the same numbers
          // without inflating first.
          np::decodeLinear(test::Bytes(values, Encoding::Linear), out);
          return out;
        case Encoding::Pic:
          np::decodePic(bytes, out);
          return out;
        case Encoding::Slof:
          np::decodeSlof(bytes, out);
          return out;
        // The 64-bit encodings, plain and zlib, keep the values exactly.
        default:
          return values;
      }
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(i);
      const std::vector<double> mz = expected(Masses(), cases[i].mz);
      const std::vector<double> intensity = expected(Intensities(), cases[i].intensity);
      ASSERT_EQ(read.scans[i].peaks.size(), mz.size());
      for (std::size_t k = 0; k < mz.size(); ++k) {
        EXPECT_EQ(read.scans[i].peaks[k].mz, mz[k]);
        EXPECT_EQ(read.scans[i].peaks[k].intensity, intensity[k]);
      }
      EXPECT_EQ(read.scans[i].retentionTime, 60.0);
      // The fixture numbers its scans from 1, so index 0 has the id ending in scan=1.
      EXPECT_EQ(read.scans[i].id, "controllerType=0 scan=" + std::to_string(i + 1));
    }
  }
}

// A damaged scan is skipped with its id and counted; the scans around it are read.
TEST(MzmlReader, SkipsTheOneDamagedScanNamedByItsId) {
  struct Case {
    std::string name;
    test::FixtureScan scan;
    std::string message;
  };
  test::FixtureScan base64 = Survey();
  // Eight valid characters come before the "*", which makes it position 9 in the message, counted
  // from 1.
  base64.mzText = "AAAAAAAA*AAA";
  test::FixtureScan zlib = Survey();
  zlib.mzEncoding = test::Encoding::Float64Zlib;
  {
    const std::vector<std::uint8_t> bytes = test::Bytes(Masses(), test::Encoding::Float64Zlib);
    // A zlib stream ends in a 4-byte checksum, so dropping 6 bytes also cuts into the compressed
    // data. The rest is encoded to valid base64 again, so that only the inflating fails.
    std::vector<std::uint8_t> damaged(bytes.begin(), bytes.end() - 6);
    zlib.mzText = EncodeBase64(damaged.data(), damaged.size());
  }
  test::FixtureScan noPrecursor = Msms(0, 1.0);
  test::FixtureScan shortArray = Survey();
  // One 64-bit value takes 8 bytes. The intensity array still has five values, hence "1 values"
  // against 5 in the message.
  shortArray.mzText = EncodeBase64(test::Bytes({100.0}, test::Encoding::Float64).data(), 8);
  const std::vector<Case> cases = {
      {"damaged base64", base64,
       "run.mzML: scan \"controllerType=0 scan=2\": m/z array: damaged base64: a character "
       "\"*\" that is not base64 at position 9"},
      {"damaged zlib", zlib,
       "run.mzML: scan \"controllerType=0 scan=2\": m/z array: a zlib stream cut short"},
      {"missing precursor", noPrecursor,
       "run.mzML: scan \"controllerType=0 scan=2\": no precursor m/z (neither a selected ion "
       "m/z nor an isolation window target)"},
      {"array shorter than stated", shortArray,
       "run.mzML: scan \"controllerType=0 scan=2\": m/z array: 1 values where "
       "defaultArrayLength says 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The damaged scan is in the middle: scan 1 shows that earlier output is kept, scan 3 that
    // reading goes on behind the fault.
    const ReadScans read = ScansOfText(test::MakeMzml({Survey(1), c.scan, Survey(3)}));
    EXPECT_EQ(read.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(read.skipped, 1u);
    ASSERT_EQ(read.scans.size(), 2u);
    EXPECT_EQ(read.scans[0].id, "controllerType=0 scan=1");
    EXPECT_EQ(read.scans[1].id, "controllerType=0 scan=3");
  }
}

TEST(MzmlReader, RefusesAnUnknownCompressionAndMalformedXmlScanByScan) {
  std::string text = test::MakeMzml({Survey(1), Survey(2), Survey(3), Survey(4)});
  // Scan 2: a compression this reader does not know.
  const std::string second = "id=\"controllerType=0 scan=2\"";
  // The search starts at scan 2's id, so scan 1 keeps its accession. The first match behind it
  // belongs to the m/z array, the one the message names.
  const std::size_t at = text.find("MS:1000576", text.find(second));
  text.replace(at, 10, "MS:1003089");
  // The new name is longer than the 14 characters it replaces and shifts the text behind it, so
  // the positions in scan 3 are looked up only after this edit.
  text.replace(text.find("no compression", at), 14, "truncation and zlib compression");
  // Scan 3: a tag cut off.
  const std::size_t third = text.find("id=\"controllerType=0 scan=3\"");
  const std::size_t binary = text.find("<binary>", third);
  text.replace(binary, 8, "<binary");
  const ReadScans read = ScansOfText(text);
  ASSERT_EQ(read.messages.size(), 2u);
  EXPECT_EQ(read.messages[0],
            "run.mzML: scan \"controllerType=0 scan=2\": m/z array: unknown compression "
            "\"truncation and zlib compression\"");
  // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
  // line number and parser wording open.
  EXPECT_EQ(read.messages[1].rfind("run.mzML: scan \"controllerType=0 scan=3\": malformed XML at "
                                   "line ",
                                   0),
            0u)
      << read.messages[1];
  EXPECT_EQ(read.skipped, 2u);
  ASSERT_EQ(read.scans.size(), 2u);
  EXPECT_EQ(read.scans[0].id, "controllerType=0 scan=1");
  EXPECT_EQ(read.scans[1].id, "controllerType=0 scan=4");
  // Lines are counted on across the fault.
  EXPECT_EQ(
      read.scans[1].line,
      static_cast<std::size_t>(std::count(
          text.begin(),
          text.begin() + static_cast<std::ptrdiff_t>(text.find("id=\"controllerType=0 scan=4\"")),
          '\n')) +
          1);
}

TEST(MzmlReader, SaysFirstThatAFileIsNotAnMzmlOrMzxmlRun) {
  struct Case {
    std::string text, message;
  };
  // A well-formed file with a foreign root element, a root tag that is itself malformed, and empty
  // input.
  const std::vector<Case> cases = {
      {"<?xml version=\"1.0\"?>\n<featureMap version=\"1.9\"></featureMap>\n",
       "run.mzML: not an mzML or mzXML file: its root element is \"featureMap\""},
      {"<?xml version=\"1.0\"?>\n<mzML <<\n",
       "run.mzML: not an mzML or mzXML file: line 2: malformed XML (not well-formed (invalid "
       "token))"},
      {"", "run.mzML: not an mzML or mzXML file: line 1: malformed XML (no element found)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ReadScans read = ScansOfText(c.text);
    ASSERT_FALSE(read.messages.empty());
    // Only the first message is fixed; others may follow it.
    EXPECT_EQ(read.messages.front(), c.message);
    EXPECT_TRUE(read.scans.empty());
  }
}

TEST(MzmlReader, RefusesEntityDeclarations) {
  const ReadScans read = ScansOfText(
      "<?xml version=\"1.0\"?>\n<!DOCTYPE mzML [<!ENTITY a \"aaaa\">]>\n<mzML>&a;</mzML>\n");
  ASSERT_EQ(read.messages.size(), 1u);
  // Checks only for the phrase, so the position and the rest of the wording may change.
  EXPECT_NE(read.messages[0].find("an entity declaration"), std::string::npos) << read.messages[0];
}

std::string Gzip(const std::string& text) {
  z_stream z{};
  // Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer instead of its
  // own.
  deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives room for the worst case, so the single deflate call with Z_FINISH can
  // complete. It needs the initialized stream, and the string is cut to the bytes really written
  // afterwards.
  std::string out(deflateBound(&z, text.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A gzip-compressed run reads as the run; one cut short gives its scans up to the cut and says
// why the rest is missing.
TEST(MzmlReader, ReadsGzipCompressedRunsAndSaysWhenOneIsCutShort) {
  const std::string text = test::MakeMzml({Survey(1), Msms(150.0625, 1.1), Survey(2)});
  const std::string gz = Gzip(text);
  const ReadScans whole = ScansOfText(gz);
  EXPECT_TRUE(whole.messages.empty());
  EXPECT_EQ(whole.scans.size(), 3u);
  // Keeps the first three quarters of the compressed bytes, which loses the gzip trailer and part
  // of the data. How many scans come before the cut depends on the compression, so the test only
  // asks for fewer than 3.
  const ReadScans cut = ScansOfText(gz.substr(0, gz.size() * 3 / 4));
  ASSERT_FALSE(cut.messages.empty());
  EXPECT_EQ(cut.messages.front(), "run.mzML: the gzip stream is cut short");
  EXPECT_LT(cut.scans.size(), 3u);
}

// Scans nested in their survey (mzXML 2), retention times as xs:duration.
TEST(MzmlReader, ReadsNestedMzxmlScans) {
  // Two peaks as alternating m/z and intensity in 32-bit floats. The four values are exact in that
  // format, so the checks below can compare for equality.
  const std::vector<std::uint8_t> pairs = [] {
    std::vector<std::uint8_t> bytes;
    for (const double v : {100.5, 20.0, 101.5, 2.0}) {
      const float f = static_cast<float>(v);
      std::uint32_t bits;
      std::memcpy(&bits, &f, 4);
      // Writes the highest byte first, which is network order: 100.5 has the bits 0x42C90000 and
      // gives 42 C9 00 00. The shift is signed so that it can drop to -8 and end the loop.
      for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
    }
    return bytes;
  }();
  const std::string peaks = "<peaks precision=\"32\" byteOrder=\"network\" pairOrder=\"m/z-int\">" +
                            EncodeBase64(pairs.data(), pairs.size()) + "</peaks>";
  // Scan 8 opens before scan 7 is closed. The outer scan must still come out first, with its own
  // peaks and attributes.
  const std::string text =
      "<?xml version=\"1.0\"?>\n<mzXML><msRun scanCount=\"2\">\n"
      "<scan num=\"7\" msLevel=\"1\" peaksCount=\"2\" polarity=\"-\" retentionTime=\"PT1M2.5S\">" +
      peaks +
      "\n<scan num=\"8\" msLevel=\"2\" peaksCount=\"2\" polarity=\"-\" retentionTime=\"PT63S\">"
      "<precursorMz precursorCharge=\"1\">100.5</precursorMz>" +
      peaks + "</scan>\n</scan>\n</msRun></mzXML>\n";
  const ReadScans read = ScansOfText(text);
  EXPECT_TRUE(read.messages.empty()) << read.messages.front();
  EXPECT_EQ(read.kind, MzmlReader::Kind::MzXml);
  ASSERT_EQ(read.scans.size(), 2u);
  EXPECT_EQ(read.scans[0].scanNumber, 7);
  // PT1M2.5S is 60 + 2.5 seconds.
  EXPECT_EQ(read.scans[0].retentionTime, 62.5);
  EXPECT_EQ(read.scans[0].polarity, -1);
  // mzXML gives only a number, from which the reader forms the id "scan=8".
  EXPECT_EQ(read.scans[1].id, "scan=8");
  EXPECT_EQ(read.scans[1].precursorMz, 100.5);
  ASSERT_EQ(read.scans[1].peaks.size(), 2u);
  EXPECT_EQ(read.scans[1].peaks[1].mz, 101.5);
  EXPECT_EQ(read.scans[1].peaks[1].intensity, 2.0);
}

// A compression named with a line end (a character reference) is quoted with it escaped: the
// message stays on one line.
TEST(MzmlReader, QuotesAnUnknownCompressionWithItsControlBytesEscaped) {
  const std::string text =
      "<?xml version=\"1.0\"?>\n<mzXML><msRun scanCount=\"1\">\n"
      "<scan num=\"1\" msLevel=\"1\" peaksCount=\"0\">"
      "<peaks precision=\"32\" compressionType=\"lz4&#10;fast\"></peaks></scan>\n"
      "</msRun></mzXML>\n";
  const ReadScans read = ScansOfText(text);
  EXPECT_EQ(read.messages, std::vector<std::string>{"run.mzML: scan \"scan=1\": peaks: unknown "
                                                    "compression \"lz4\\x0afast\""});
  // The scan states 0 peaks and its element is empty, yet the unknown compression name alone is
  // enough for it to be skipped.
  EXPECT_EQ(read.skipped, 1u);
}

}  // namespace
}  // namespace formivex
