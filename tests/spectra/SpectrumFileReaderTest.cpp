#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "spectra/SpectrumFileReader.h"

namespace formivex {
namespace {

using Peaks = std::vector<IsotopePeak>;

struct ReadAll {
  std::vector<SpectrumRecord> records;
  std::vector<std::string> messages;
  std::size_t skipped = 0;
  SpectrumFormat format = SpectrumFormat::Detect;
};

ReadAll Read(std::istream& in, const std::string& name, SpectrumReadOptions options = {}) {
  SpectrumFileReader reader(in, name, std::move(options));
  ReadAll out;
  while (std::optional<SpectrumRecord> record = reader.next()) out.records.push_back(*record);
  EXPECT_FALSE(reader.next().has_value()) << "a finished reader stays finished";
  out.messages = reader.messages();
  out.skipped = reader.skippedCount();
  out.format = reader.format();
  return out;
}

SpectrumReadOptions Options(SpectrumFormat format, std::string knownFormulaField = "",
                            bool allowMissingPrecursor = false) {
  SpectrumReadOptions options;
  options.format = format;
  options.knownFormulaField = std::move(knownFormulaField);
  options.allowMissingPrecursor = allowMissingPrecursor;
  return options;
}

const SpectrumReadOptions kAllowMissing = Options(SpectrumFormat::Detect, "", true);

ReadAll ReadText(const std::string& text, SpectrumReadOptions options = {},
                 const std::string& name = "spectra.mgf") {
  std::istringstream in(text);
  return Read(in, name, std::move(options));
}

ReadAll ReadFixture(const std::string& file, SpectrumReadOptions options = {}) {
  std::ifstream in(std::string(FORMIVEX_SPECTRA_TEST_DATA) + "/" + file, std::ios::binary);
  EXPECT_TRUE(in) << file;
  return Read(in, file, std::move(options));
}

void ExpectPeaks(const Peaks& actual, const Peaks& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i].mz, expected[i].mz) << "peak " << i;
    EXPECT_EQ(actual[i].intensity, expected[i].intensity) << "peak " << i;
  }
}

std::vector<std::string> Labels(const ReadAll& read) {
  std::vector<std::string> out;
  for (const SpectrumRecord& record : read.records) out.push_back(record.label);
  return out;
}

// The MS2 blocks of one feature share its MS1 block's peaks: one copy, whatever their number.
TEST(SpectrumFileReader, Ms2BlocksOfAFeatureShareItsMs1Peaks) {
  std::string text =
      "BEGIN IONS\nFEATURE_ID=7\nMSLEVEL=2\nPEPMASS=195.0877\n138.0662 100\nEND IONS\n"
      "BEGIN IONS\nFEATURE_ID=7\nMSLEVEL=1\n195.0877 100\n196.0911 9.8\nEND IONS\n";
  for (int i = 0; i < 3; ++i)
    text += "BEGIN IONS\nFEATURE_ID=7\nMSLEVEL=2\nPEPMASS=195.0877\n110.0713 20\nEND IONS\n";
  std::istringstream in(text);
  SpectrumFileReader reader(in, "shared.mgf");
  std::vector<SpectrumRecord> records;
  while (std::optional<SpectrumRecord> record = reader.next())
    records.push_back(std::move(*record));
  ASSERT_EQ(records.size(), 4u);
  for (const SpectrumRecord& record : records) {
    ExpectPeaks(record.ms1, {{195.0877, 100}, {196.0911, 9.8}});
    EXPECT_EQ(&record.ms1.peaks(), &records[0].ms1.peaks()) << "copied, not shared";
  }
  // A query takes its own peaks, leaving the others' as they are.
  std::vector<IsotopePeak> taken = records[1].ms1.take();
  ExpectPeaks(taken, {{195.0877, 100}, {196.0911, 9.8}});
  ExpectPeaks(records[2].ms1, {{195.0877, 100}, {196.0911, 9.8}});
}

TEST(SpectrumFileReader, ReadsMgfFeaturesAndAttachesMs1InEitherOrder) {
  const ReadAll read = ReadFixture("features.mgf");
  EXPECT_EQ(read.messages, std::vector<std::string>{});
  EXPECT_EQ(read.format, SpectrumFormat::Mgf);
  ASSERT_EQ(Labels(read), (std::vector<std::string>{"caffeine", "2", "3", "spectrum 6"}));

  const SpectrumRecord& caffeine = read.records[0];
  EXPECT_EQ(caffeine.precursorMz, 195.0877);
  EXPECT_EQ(caffeine.charge, 1);
  EXPECT_EQ(caffeine.ionType, "[M+H]+");
  EXPECT_EQ(caffeine.ionMode, "");
  EXPECT_EQ(caffeine.knownFormula, "") << "FORMULA= is an answer, not input";
  EXPECT_EQ(caffeine.line, 12u);
  ExpectPeaks(caffeine.msms, {{138.0662, 100}, {110.0713, 20}});
  ExpectPeaks(caffeine.ms1, {{195.0877, 100}, {196.0911, 9.8}});

  const SpectrumRecord& second = read.records[1];  // MS2 block before its MS1 block
  EXPECT_EQ(second.ionType, "[M+H]+");
  ExpectPeaks(second.msms, {{124.0505, 100}});
  ExpectPeaks(second.ms1, {{181.0720, 100}, {182.0750, 8.1}});

  const SpectrumRecord& third = read.records[2];
  EXPECT_EQ(third.charge, -1);
  EXPECT_EQ(third.ionMode, "negative");
  EXPECT_TRUE(third.ms1.empty()) << "no MS1 block of feature 3";
  ExpectPeaks(third.msms, {{135.0452, 100}});

  EXPECT_EQ(read.records[3].precursorMz, 180.0655);
  ExpectPeaks(read.records[3].msms, {{163.0390, 40}});
}

// The ion type under each name the common exporters give it: MGF ION, ADDUCT and PRECURSOR_TYPE
// (GNPS, matchms), MSP Precursor_type, SIRIUS >ionization.
TEST(SpectrumFileReader, ReadsTheIonTypeUnderEachExportersName) {
  const struct {
    const char* text;
    const char* ionType;
  } cases[] = {
      {"BEGIN IONS\nPEPMASS=195.0877\nION=[M+H]+\n138.0662 100\nEND IONS\n", "[M+H]+"},
      {"BEGIN IONS\nPEPMASS=195.0877\nADDUCT=[M+Na]+\n138.0662 100\nEND IONS\n", "[M+Na]+"},
      {"BEGIN IONS\nPEPMASS=195.0877\nPRECURSOR_TYPE=[M+K]+\n138.0662 100\nEND IONS\n", "[M+K]+"},
      {"Name: x\nPrecursorMZ: 195.0877\nPrecursor_type: [M+NH4]+\nNum Peaks: 1\n138.0662 100\n\n",
       "[M+NH4]+"},
      {">compound x\n>parentmass 195.0877\n>ionization [M-H]-\n>ms2\n138.0662 100\n", "[M-H]-"},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.text);
    const ReadAll read = Read(in, "x");
    ASSERT_EQ(read.records.size(), 1u) << c.text;
    EXPECT_EQ(read.records[0].ionType, c.ionType) << c.text;
  }
}

TEST(SpectrumFileReader, ReadsMspWithSeveralPeaksToALineAndQuotedNotes) {
  const ReadAll read = ReadFixture("library.msp");
  EXPECT_EQ(read.messages, std::vector<std::string>{});
  EXPECT_EQ(read.format, SpectrumFormat::Msp);
  ASSERT_EQ(Labels(read), (std::vector<std::string>{"Caffeine", "Theophylline"}));
  EXPECT_EQ(read.records[0].precursorMz, 195.0877);
  EXPECT_EQ(read.records[0].ionType, "[M+H]+");
  EXPECT_EQ(read.records[0].ionMode, "positive");
  EXPECT_EQ(read.records[0].knownFormula, "");
  ExpectPeaks(read.records[0].msms, {{138.0662, 100}, {110.0713, 20}, {83.0604, 15}, {42.0338, 5}});
  EXPECT_EQ(read.records[1].precursorMz, 179.0574);
  EXPECT_EQ(read.records[1].ionType, "[M-H]-");
  EXPECT_EQ(read.records[1].ionMode, "negative");
  EXPECT_EQ(read.records[1].line, 12u);
  ExpectPeaks(read.records[1].msms, {{164.0341, 100}});
}

TEST(SpectrumFileReader, ReadsMassBankRecordsWithoutTheirAnnotations) {
  const ReadAll read = ReadFixture("massbank-records.txt", kAllowMissing);
  EXPECT_EQ(read.messages, std::vector<std::string>{});
  EXPECT_EQ(read.format, SpectrumFormat::MassBank);
  ASSERT_EQ(Labels(read), (std::vector<std::string>{"MSBNK-AAFC-AC000050", "MSBNK-MSSJ-MSJ00011"}));
  const SpectrumRecord& ms2 = read.records[0];
  EXPECT_EQ(ms2.precursorMz, 337.1541);
  EXPECT_EQ(ms2.ionType, "[M+H]+");
  EXPECT_EQ(ms2.ionMode, "positive");
  EXPECT_EQ(ms2.line, 1u);
  // The PK$ANNOTATION lines (182.0802, 196.1111, 337.1528) are the contributor's, not peaks.
  ExpectPeaks(ms2.msms, {{182.0812, 4674217.0}, {196.1121, 4425348.0}, {337.1547, 21785334.0}});
  EXPECT_TRUE(ms2.ms1.empty());

  const SpectrumRecord& ms1 = read.records[1];
  EXPECT_FALSE(ms1.precursorMz.has_value());
  EXPECT_EQ(ms1.ionType, "");
  EXPECT_EQ(ms1.ionMode, "negative");
  EXPECT_TRUE(ms1.msms.empty());
  ExpectPeaks(ms1.ms1, {{935.62239, 1864500}, {936.62649, 989450}, {937.62901, 352960}});
}

TEST(SpectrumFileReader, SkipsAMassBankMs1RecordUnlessAMissingPrecursorIsAllowed) {
  const ReadAll read = ReadFixture("massbank-records.txt");
  EXPECT_EQ(Labels(read), std::vector<std::string>{"MSBNK-AAFC-AC000050"});
  EXPECT_EQ(read.skipped, 1u);
  EXPECT_EQ(read.messages, std::vector<std::string>{
                               "massbank-records.txt: line 55: MS$FOCUSED_ION: PRECURSOR_M/Z: "
                               "the precursor m/z is missing (an MS1 spectrum)"});
}

// A lone MGF MS1 block is a note, or a record of its own when asked, with its precursor unless
// a missing one is allowed; an MS1 block that an MS2 block takes is never delivered alone.
TEST(SpectrumFileReader, KeepsALoneMs1BlockWhenAsked) {
  const std::string lone =
      "BEGIN IONS\nMSLEVEL=1\nPEPMASS=195.0877\n195.0877 100\nEND IONS\n"
      "BEGIN IONS\nFEATURE_ID=2\nMSLEVEL=1\n181.0720 100\nEND IONS\n"
      "BEGIN IONS\nFEATURE_ID=3\nMSLEVEL=1\nPEPMASS=179.0350\n179.0350 100\nEND IONS\n"
      "BEGIN IONS\nFEATURE_ID=3\nMSLEVEL=2\nPEPMASS=179.0350\n135.0452 100\nEND IONS\n";
  SpectrumReadOptions keep;
  keep.keepLoneMs1 = true;
  SpectrumReadOptions keepAll = kAllowMissing;
  keepAll.keepLoneMs1 = true;
  EXPECT_EQ(Labels(ReadText(lone)), std::vector<std::string>{"3"});
  EXPECT_EQ(Labels(ReadText(lone, keep)), (std::vector<std::string>{"spectrum 1", "3"}));
  const ReadAll all = ReadText(lone, keepAll);
  ASSERT_EQ(Labels(all), (std::vector<std::string>{"spectrum 1", "2", "3"}));
  ExpectPeaks(all.records[1].ms1, {{181.0720, 100}});
  EXPECT_TRUE(all.records[1].msms.empty());
}

TEST(SpectrumFileReader, ReadsSiriusAndConcatenatesCollisionSections) {
  const ReadAll read = ReadFixture("compounds.ms");
  EXPECT_EQ(read.messages, std::vector<std::string>{});
  EXPECT_EQ(read.format, SpectrumFormat::Sirius);
  ASSERT_EQ(Labels(read), (std::vector<std::string>{"caffeine", "theophylline"}));
  const SpectrumRecord& caffeine = read.records[0];
  EXPECT_EQ(caffeine.precursorMz, 195.0877);
  EXPECT_EQ(caffeine.ionType, "[M+H]+");
  EXPECT_EQ(caffeine.charge, 1);
  EXPECT_EQ(caffeine.knownFormula, "");
  EXPECT_EQ(caffeine.line, 2u);
  ExpectPeaks(caffeine.ms1, {{195.0877, 100}, {196.0911, 9.8}});
  ExpectPeaks(caffeine.msms, {{138.0662, 100}, {110.0713, 20}, {138.0662, 60}, {83.0604, 30}});
  ExpectPeaks(read.records[1].msms, {{124.0505, 100}});
}

// Answers (the compound's formula, the contributor's fragment formulas) reach the record only
// through knownFormula and only when named; PK$ANNOTATION never.
TEST(SpectrumFileReader, ReadsAnAnswerFieldOnlyWhenNamed) {
  struct Case {
    const char* file;
    const char* field;
    const char* known;  // of the first record
  };
  const Case cases[] = {
      {"massbank-records.txt", "", ""},
      {"massbank-records.txt", "CH$FORMULA", "C20H20N2O3"},
      {"massbank-records.txt", "ch$formula", "C20H20N2O3"},
      {"massbank-records.txt", "PK$ANNOTATION", ""},
      {"massbank-records.txt", "Formula", ""},
      {"library.msp", "", ""},
      {"library.msp", "Formula", "C8H10N4O2"},
      {"library.msp", "CH$FORMULA", ""},
      {"compounds.ms", "", ""},
      {"compounds.ms", "formula", "C8H10N4O2"},
      {"compounds.ms", ">formula", "C8H10N4O2"},
      {"features.mgf", "", ""},
      {"features.mgf", "FORMULA", "C8H10N4O2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " / " + c.field);
    const ReadAll plain = ReadFixture(c.file, kAllowMissing);
    const ReadAll read = ReadFixture(c.file, Options(SpectrumFormat::Detect, c.field, true));
    EXPECT_EQ(read.messages, std::vector<std::string>{});
    ASSERT_EQ(read.records.size(), plain.records.size());
    ASSERT_FALSE(read.records.empty());
    EXPECT_EQ(read.records[0].knownFormula, c.known);
    // Naming a field changes nothing else.
    EXPECT_EQ(read.records[0].precursorMz, plain.records[0].precursorMz);
    EXPECT_EQ(read.records[0].ionType, plain.records[0].ionType);
    EXPECT_EQ(read.records[0].msms.size(), plain.records[0].msms.size());
  }
}

// A formula written where input is expected is never taken for one: a MassBank record whose
// annotation and formula come before the peaks, with numbers in the annotation.
TEST(SpectrumFileReader, NeverTakesAnnotationLinesForPeaks) {
  const std::string record =
      "ACCESSION: MSBNK-TEST-0001\n"
      "CH$FORMULA: C8H10N4O2\n"
      "AC$MASS_SPECTROMETRY: MS_TYPE MS2\n"
      "MS$FOCUSED_ION: PRECURSOR_M/Z 195.0877\n"
      "PK$ANNOTATION: m/z num formula\n"
      "  110.0713 1 110.0713\n"
      "  138.0662 1 138.0662\n"
      "PK$NUM_PEAK: 1\n"
      "PK$PEAK: m/z int. rel.int.\n"
      "  138.0662 5000 999\n"
      "//\n";
  const ReadAll read = ReadText(record, {}, "record.txt");
  EXPECT_EQ(read.messages, std::vector<std::string>{});
  ASSERT_EQ(read.records.size(), 1u);
  ExpectPeaks(read.records[0].msms, {{138.0662, 5000}});
  EXPECT_EQ(read.records[0].knownFormula, "");
}

TEST(SpectrumFileReader, TellsTheFormatByTheFirstSignificantLineAndObeysAnExplicitOne) {
  struct Case {
    const char* text;
    SpectrumFormat given;
    SpectrumFormat expected;
    std::size_t records;
  };
  const Case cases[] = {
      {"BEGIN IONS\nPEPMASS=100\n50 1\nEND IONS\n", SpectrumFormat::Detect, SpectrumFormat::Mgf, 1},
      {"\n# made by hand\n\nCOM=global\nBEGIN IONS\nPEPMASS=100\nEND IONS\n",
       SpectrumFormat::Detect, SpectrumFormat::Mgf, 1},
      {"begin ions\npepmass=100\nend ions\n", SpectrumFormat::Detect, SpectrumFormat::Mgf, 1},
      {"Name: x\nPrecursorMZ: 100\nNum Peaks: 0\n", SpectrumFormat::Detect, SpectrumFormat::Msp, 1},
      {"NAME: x\nPRECURSORMZ: 100\n", SpectrumFormat::Detect, SpectrumFormat::Msp, 1},
      {"ACCESSION: X\nMS$FOCUSED_ION: PRECURSOR_M/Z 100\n//\n", SpectrumFormat::Detect,
       SpectrumFormat::MassBank, 1},
      {">compound x\n>parentmass 100\n", SpectrumFormat::Detect, SpectrumFormat::Sirius, 1},
      {"# comment\n>parentmass 100\n>ms2\n50 1\n", SpectrumFormat::Detect, SpectrumFormat::Sirius,
       1},
      // An explicit format reads what detection would refuse or misread.
      {"PEPMASS=100\nBEGIN IONS\nPEPMASS=100\nEND IONS\n", SpectrumFormat::Mgf, SpectrumFormat::Mgf,
       1},
      {"Name: x\nPrecursorMZ: 100\n", SpectrumFormat::Sirius, SpectrumFormat::Sirius, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ReadAll read = ReadText(c.text, Options(c.given));
    EXPECT_EQ(read.format, c.expected);
    EXPECT_EQ(read.records.size(), c.records);
    if (c.records > 0) {
      EXPECT_EQ(read.messages, std::vector<std::string>{});
      EXPECT_EQ(read.records[0].precursorMz, 100.0);
    } else {
      EXPECT_FALSE(read.messages.empty());
    }
  }
}

TEST(SpectrumFormat, ReadsAndNamesTheFormats) {
  EXPECT_EQ(ParseSpectrumFormat("MGF"), SpectrumFormat::Mgf);
  EXPECT_EQ(ParseSpectrumFormat("msp"), SpectrumFormat::Msp);
  EXPECT_EQ(ParseSpectrumFormat("MassBank"), SpectrumFormat::MassBank);
  EXPECT_EQ(ParseSpectrumFormat("sirius"), SpectrumFormat::Sirius);
  EXPECT_EQ(ParseSpectrumFormat("ms"), SpectrumFormat::Sirius);
  EXPECT_EQ(ParseSpectrumFormat("detect"), SpectrumFormat::Detect);
  EXPECT_EQ(ParseSpectrumFormat("mzML"), std::nullopt);
  EXPECT_EQ(SpectrumFormatName(SpectrumFormat::Sirius), "SIRIUS .ms");
}

// Every fault names the file, the line and the field, and costs only its own record: the good
// record after it is still read.
TEST(SpectrumFileReader, ReportsEachBadRecordAndReadsOn) {
  const std::string good = "BEGIN IONS\nTITLE=good\nPEPMASS=195.0877\n138.0662 100\nEND IONS\n";
  const std::string longLine = std::string(1 << 20, '1') + " 5";
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> messages;
    std::size_t skipped;
  };
  const Case cases[] = {
      {"decimal comma",
       "BEGIN IONS\nTITLE=bad\nPEPMASS=195,0877\n138.0662 100\nEND IONS\n" + good,
       {"spectra.mgf: line 3: PEPMASS: \"195,0877\" is not a number; use a decimal point: "
        "195.0877"},
       1},
      {"missing precursor",
       "BEGIN IONS\nTITLE=bad\n138.0662 100\nEND IONS\n" + good,
       {"spectra.mgf: line 1: PEPMASS: the precursor m/z is missing"},
       1},
      {"unreadable intensity",
       "BEGIN IONS\nPEPMASS=195.0877\n138.0662 abc\nEND IONS\n" + good,
       {"spectra.mgf: line 3: peak: intensity \"abc\" is not a number"},
       1},
      {"peak without intensity",
       "BEGIN IONS\nPEPMASS=195.0877\n138.0662\nEND IONS\n" + good,
       {"spectra.mgf: line 3: peak: expected m/z and intensity, found \"138.0662\""},
       1},
      {"m/z not above 0",
       "BEGIN IONS\nPEPMASS=195.0877\n0 5\nEND IONS\n" + good,
       {"spectra.mgf: line 3: peak: m/z \"0\" is not above 0"},
       1},
      {"negative intensity",
       "BEGIN IONS\nPEPMASS=195.0877\n138.0662 -5\nEND IONS\n" + good,
       {"spectra.mgf: line 3: peak: intensity \"-5\" is negative"},
       1},
      {"infinite m/z",
       "BEGIN IONS\nPEPMASS=inf\nEND IONS\n" + good,
       {"spectra.mgf: line 2: PEPMASS: \"inf\" is not a number"},
       1},
      {"bad charge",
       "BEGIN IONS\nPEPMASS=195.0877\nCHARGE=2+ and 3+\nEND IONS\n" + good,
       {"spectra.mgf: line 3: CHARGE: \"2+ and 3+\" is not a charge (e.g. 1+, 2-, 1)"},
       1},
      {"line over 1 MB",
       "BEGIN IONS\nPEPMASS=195.0877\n" + longLine + "\nEND IONS\n" + good,
       {"spectra.mgf: line 3: the line is longer than 1 MB (1048576 bytes)"},
       1},
      {"long field quoted to 80 characters, control bytes escaped",
       "BEGIN IONS\nPEPMASS=\x1b[31m" + std::string(100, '9') + "\nEND IONS\n" + good,
       {"spectra.mgf: line 2: PEPMASS: \"\\x1b[31m" + std::string(75, '9') +
        "\xE2\x80\xA6\" (105 bytes) is not a number"},
       1},
      {"END IONS missing before the next block",
       "BEGIN IONS\nPEPMASS=100\n" + good,
       {"spectra.mgf: line 1: END IONS: missing before the next BEGIN IONS on line 3"},
       1},
      {"END IONS missing at the end of the file",
       good + "BEGIN IONS\nPEPMASS=100\n",
       {"spectra.mgf: line 6: END IONS: missing; the file ends inside this block"},
       1},
      {"MS1 block without FEATURE_ID is a note, not a skipped record",
       "BEGIN IONS\nMSLEVEL=1\n195.0877 100\nEND IONS\n" + good,
       {"spectra.mgf: line 1: MSLEVEL=1 block without FEATURE_ID ignored: no MS2 spectrum to "
        "attach it to"},
       0},
      {"MS1 block of a feature without MS2",
       "BEGIN IONS\nFEATURE_ID=7\nMSLEVEL=1\n195.0877 100\nEND IONS\n" + good,
       {"spectra.mgf: line 1: MSLEVEL=1 block of FEATURE_ID \"7\" ignored: no MS2 block of "
        "that feature next to it"},
       0},
      {"CR LF and a byte order mark are read", "\xEF\xBB\xBF" + good + "\r\n", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.text;
    if (std::string(c.name).starts_with("CR LF")) {
      std::string crlf;
      for (char ch : text) {
        if (ch == '\n') crlf += '\r';
        crlf += ch;
      }
      text = crlf;
    }
    const ReadAll read = ReadText(text);
    EXPECT_EQ(read.messages, c.messages);
    EXPECT_EQ(read.skipped, c.skipped);
    ASSERT_EQ(Labels(read), std::vector<std::string>{"good"});
    EXPECT_EQ(read.records[0].precursorMz, 195.0877);
    ExpectPeaks(read.records[0].msms, {{138.0662, 100}});
  }
}

// The same faults in the other formats name those formats' fields.
TEST(SpectrumFileReader, NamesTheFieldsOfEachFormat) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"MSP decimal comma", "Name: a\nPrecursorMZ: 195,0877\nNum Peaks: 0\n",
       "in: line 2: PrecursorMZ: \"195,0877\" is not a number; use a decimal point: 195.0877"},
      {"MSP peak count", "Name: a\nPrecursorMZ: 195.0877\nNum Peaks: 2\n138.0662 100\n\n",
       "in: line 3: Num Peaks: 2 peaks stated, 1 read"},
      {"MSP bad pair", "Name: a\nPrecursorMZ: 195.0877\nNum Peaks: 2\n138.0662 100; 110,07 5\n",
       "in: line 4: peak: m/z \"110,07\" is not a number; use a decimal point: 110.07"},
      {"MSP missing precursor", "Name: a\nNum Peaks: 0\n",
       "in: line 1: PrecursorMZ: the precursor m/z is missing"},
      {"MassBank precursor", "ACCESSION: A\nMS$FOCUSED_ION: PRECURSOR_M/Z 195,0877\n//\n",
       "in: line 2: MS$FOCUSED_ION: PRECURSOR_M/Z: \"195,0877\" is not a number; use a decimal "
       "point: 195.0877"},
      {"MassBank peak",
       "ACCESSION: A\nMS$FOCUSED_ION: PRECURSOR_M/Z 195.0877\nPK$PEAK: m/z int. rel.int.\n"
       "  138.0662 x 999\n//\n",
       "in: line 4: PK$PEAK: intensity \"x\" is not a number"},
      {"MassBank peak count",
       "ACCESSION: A\nMS$FOCUSED_ION: PRECURSOR_M/Z 195.0877\nPK$NUM_PEAK: 2\n"
       "PK$PEAK: m/z int. rel.int.\n  138.0662 10 999\n//\n",
       "in: line 3: PK$NUM_PEAK: 2 peaks stated, 1 read"},
      {"MassBank cut off", "ACCESSION: A\nMS$FOCUSED_ION: PRECURSOR_M/Z 195.0877\n",
       "in: line 1: //: missing; the file ends inside this record"},
      {"SIRIUS precursor", ">compound a\n>parentmass 195,0877\n",
       "in: line 2: >parentmass: \"195,0877\" is not a number; use a decimal point: 195.0877"},
      {"SIRIUS peak outside a section", ">compound a\n>parentmass 195.0877\n138.0662 100\n",
       "in: line 3: a peak line outside >ms1, >ms2 or >collision: \"138.0662 100\""},
      {"SIRIUS missing precursor", ">compound a\n>ms2\n138.0662 100\n",
       "in: line 1: >parentmass: the precursor m/z is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadAll read = ReadText(c.text, {}, "in");
    EXPECT_EQ(read.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(read.skipped, 1u);
    EXPECT_TRUE(read.records.empty());
  }
}

TEST(SpectrumFileReader, RefusesAFileItCannotReadWithOneMessage) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"UTF-16 with byte order mark",
       std::string("\xFF\xFE"
                   "B\0E\0G\0I\0N\0 \0I\0O\0N\0S\0\n\0",
                   24),
       "spectra.mgf: the file is UTF-16 (little-endian byte order mark FF FE); save it as UTF-8 "
       "or ASCII text"},
      {"UTF-16 big-endian", std::string("\xFE\xFF\0B\0E", 6),
       "spectra.mgf: the file is UTF-16 (big-endian byte order mark FE FF); save it as UTF-8 or "
       "ASCII text"},
      {"UTF-16 without byte order mark", std::string("B\0E\0G\0I\0N\0\n\0", 12),
       "spectra.mgf: the file holds NUL bytes, as UTF-16 text does; save it as UTF-8 or ASCII "
       "text"},
      {"unknown format", "\nmz,intensity\n195.0877,100\n",
       "spectra.mgf: line 2: unknown format: \"mz,intensity\" starts no MGF (BEGIN IONS), MSP "
       "(Name:), MassBank (ACCESSION:) or SIRIUS .ms (>compound) file"},
      {"empty", "", "spectra.mgf: no spectra found"},
      {"only comments", "# nothing\n\n", "spectra.mgf: no spectra found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadAll read = ReadText(c.text);
    EXPECT_EQ(read.messages, std::vector<std::string>{c.message});
    EXPECT_TRUE(read.records.empty());
  }
}

TEST(SpectrumFileReader, KeepsAtMostKMaxMessagesAndHandsThemOver) {
  std::string text;
  const std::size_t bad = SpectrumFileReader::kMaxMessages + 5;
  for (std::size_t i = 0; i < bad; ++i) text += "BEGIN IONS\nPEPMASS=x\nEND IONS\n";
  std::istringstream in(text);
  SpectrumFileReader reader(in, "many.mgf");
  EXPECT_FALSE(reader.next().has_value());
  EXPECT_EQ(reader.skippedCount(), bad);
  ASSERT_EQ(reader.messages().size(), SpectrumFileReader::kMaxMessages + 1);
  EXPECT_EQ(reader.messages().back(), "many.mgf: further messages are left out");
  EXPECT_EQ(reader.takeMessages().size(), SpectrumFileReader::kMaxMessages + 1);
  EXPECT_TRUE(reader.messages().empty());
}

TEST(SpectrumFileReader, HandsOutRecordsOneByOneAsTheyAreRead) {
  // A stream that is only ever read forward: the first record comes before the last is read.
  std::string text;
  for (int i = 0; i < 3000; ++i) {
    text += "BEGIN IONS\nTITLE=s" + std::to_string(i) + "\nPEPMASS=100\n50 1\nEND IONS\n";
  }
  std::istringstream in(text);
  SpectrumFileReader reader(in, "big.mgf");
  ASSERT_TRUE(reader.next().has_value());
  EXPECT_LT(in.tellg(), static_cast<std::streamoff>(text.size()));
  std::size_t count = 1;
  while (reader.next()) ++count;
  EXPECT_EQ(count, 3000u);
}

}  // namespace
}  // namespace formivex
