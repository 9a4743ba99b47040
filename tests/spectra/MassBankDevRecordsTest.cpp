// The MassBank development records (data/massbank-dev in the repository): each is read without
// a message, and survives being written as MGF and MSP and read again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "spectra/SpectrumFileReader.h"
#include "spectra/SpectrumWriter.h"

namespace formivex {
namespace {

std::vector<std::filesystem::path> DevRecordFiles() {
  std::vector<std::filesystem::path> files;
  for (const char* folder : {"/records", "/ms1/records"}) {
    const std::filesystem::path dir = std::string(FORMIVEX_MASSBANK_DEV) + folder;
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.path().extension() == ".txt") files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct ReadAll {
  std::vector<SpectrumRecord> records;
  std::vector<std::string> messages;
};

// 26 MS2 records of the set state no PRECURSOR_M/Z and the MS1 records have none: the
// development set's index supplies it, so these are read with allowMissingPrecursor.
ReadAll Read(const std::string& text, const std::string& name, SpectrumFormat format,
             bool allowMissingPrecursor = true) {
  std::istringstream in(text);
  SpectrumReadOptions options;
  options.format = format;
  options.allowMissingPrecursor = allowMissingPrecursor;
  SpectrumFileReader reader(in, name, options);
  ReadAll out;
  while (std::optional<SpectrumRecord> record = reader.next()) out.records.push_back(*record);
  out.messages = reader.messages();
  return out;
}

bool SamePeaks(const std::vector<IsotopePeak>& a, const std::vector<IsotopePeak>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const IsotopePeak& x, const IsotopePeak& y) {
                      return x.mz == y.mz && x.intensity == y.intensity;
                    });
}

void ExpectSameRecord(const SpectrumRecord& read, const SpectrumRecord& original, bool withMs1) {
  EXPECT_EQ(read.label, original.label);
  EXPECT_EQ(read.precursorMz, original.precursorMz);
  EXPECT_EQ(read.charge, original.charge);
  EXPECT_EQ(read.ionType, original.ionType);
  EXPECT_EQ(read.ionMode, original.ionMode);
  EXPECT_TRUE(SamePeaks(read.msms, original.msms));
  EXPECT_TRUE(SamePeaks(read.ms1, withMs1 ? original.ms1.peaks() : std::vector<IsotopePeak>{}));
}

TEST(MassBankDevRecords, EveryRecordIsReadWithoutAMessage) {
  const std::vector<std::filesystem::path> files = DevRecordFiles();
  ASSERT_FALSE(files.empty()) << "no MassBank development records in " FORMIVEX_MASSBANK_DEV;
  std::string all;
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    const std::string text = FileText(path);
    all += text;
    const ReadAll read = Read(text, path.filename().string(), SpectrumFormat::Detect);
    EXPECT_EQ(read.messages, std::vector<std::string>{});
    ASSERT_EQ(read.records.size(), 1u);
    const SpectrumRecord& record = read.records[0];
    EXPECT_EQ(record.label, path.stem().string());
    EXPECT_EQ(record.line, 1u);
    EXPECT_EQ(record.knownFormula, "");
    EXPECT_FALSE(record.ionMode.empty());
    const bool ms1 = path.parent_path().parent_path().filename() == "ms1";
    const bool statesPrecursor = text.find("PRECURSOR_M/Z") != std::string::npos;
    EXPECT_EQ(record.precursorMz.has_value(), statesPrecursor);
    EXPECT_EQ(record.ionType.empty(), ms1);
    EXPECT_EQ(record.msms.empty(), ms1);
    EXPECT_EQ(record.ms1.empty(), !ms1);
  }
  // All of them in one text: records follow each other after "//".
  const ReadAll read = Read(all, "all.txt", SpectrumFormat::Detect);
  EXPECT_EQ(read.messages, std::vector<std::string>{});
  EXPECT_EQ(read.records.size(), files.size());
}

// Without allowMissingPrecursor exactly the records without a precursor m/z are skipped, each
// with one message naming the field.
TEST(MassBankDevRecords, RecordsWithoutPrecursorAreSkippedByDefault) {
  const std::vector<std::filesystem::path> files = DevRecordFiles();
  ASSERT_FALSE(files.empty()) << "no MassBank development records in " FORMIVEX_MASSBANK_DEV;
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    const std::string text = FileText(path);
    const ReadAll read = Read(text, "r.txt", SpectrumFormat::Detect, false);
    if (text.find("PRECURSOR_M/Z") != std::string::npos) {
      EXPECT_EQ(read.messages, std::vector<std::string>{});
      EXPECT_EQ(read.records.size(), 1u);
    } else {
      ASSERT_EQ(read.messages.size(), 1u);
      EXPECT_TRUE(read.messages[0].starts_with(
          "r.txt: line 1: MS$FOCUSED_ION: PRECURSOR_M/Z: the precursor m/z is missing"));
      EXPECT_TRUE(read.records.empty());
    }
  }
}

TEST(MassBankDevRecords, WrittenAsMgfAndMspReadBackTheSame) {
  const std::vector<std::filesystem::path> files = DevRecordFiles();
  ASSERT_FALSE(files.empty()) << "no MassBank development records in " FORMIVEX_MASSBANK_DEV;
  std::vector<SpectrumRecord> originals;
  std::ostringstream mgf;
  std::ostringstream msp;
  for (const auto& path : files) {
    const ReadAll read = Read(FileText(path), path.filename().string(), SpectrumFormat::MassBank);
    ASSERT_EQ(read.records.size(), 1u) << path;
    originals.push_back(read.records[0]);
    WriteMgf(mgf, originals.back());
    if (originals.back().precursorMz) WriteMsp(msp, originals.back());
  }
  const ReadAll fromMgf = Read(mgf.str(), "written.mgf", SpectrumFormat::Detect);
  EXPECT_EQ(fromMgf.messages, std::vector<std::string>{});
  ASSERT_EQ(fromMgf.records.size(), originals.size());
  const ReadAll fromMsp = Read(msp.str(), "written.msp", SpectrumFormat::Detect);
  EXPECT_EQ(fromMsp.messages, std::vector<std::string>{});
  std::size_t mspIndex = 0;
  for (std::size_t i = 0; i < originals.size(); ++i) {
    SCOPED_TRACE(originals[i].label);
    ExpectSameRecord(fromMgf.records[i], originals[i], true);
    if (!originals[i].precursorMz) continue;
    ASSERT_LT(mspIndex, fromMsp.records.size());
    ExpectSameRecord(fromMsp.records[mspIndex++], originals[i], false);
  }
  EXPECT_EQ(mspIndex, fromMsp.records.size());
}

}  // namespace
}  // namespace formivex
