#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "spectra/SpectrumFileReader.h"
#include "spectra/SpectrumWriter.h"

namespace formivex {
namespace {

void ExpectSameRecord(const SpectrumRecord& read, const SpectrumRecord& written, bool withMs1) {
  EXPECT_EQ(read.label, written.label);
  EXPECT_EQ(read.precursorMz, written.precursorMz);
  EXPECT_EQ(read.charge, written.charge);
  EXPECT_EQ(read.ionType, written.ionType);
  EXPECT_EQ(read.ionMode, written.ionMode);
  const auto same = [](const std::vector<IsotopePeak>& a, const std::vector<IsotopePeak>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i].mz != b[i].mz || a[i].intensity != b[i].intensity) return false;
    }
    return true;
  };
  EXPECT_TRUE(same(read.msms, written.msms));
  EXPECT_TRUE(same(read.ms1, withMs1 ? written.ms1.peaks() : std::vector<IsotopePeak>{}));
}

// Records the MassBank development set has none of: charges, MS1 clusters, no ion type, a
// label with "=" and ":" in it, numbers that need all 17 digits.
TEST(SpectrumWriter, MgfAndMspReadBackToTheSameRecord) {
  std::vector<SpectrumRecord> records(4);
  records[0].label = "caffeine";
  records[0].precursorMz = 195.0877;
  records[0].charge = 1;
  records[0].ionType = "[M+H]+";
  records[0].ionMode = "positive";
  records[0].msms = {{138.0662, 100}, {110.0713, 20}};
  records[0].ms1 = {{195.0877, 100}, {196.0911, 9.8}};
  records[1].label = "a=b: c";
  records[1].precursorMz = 0.1 + 0.2;
  records[1].charge = -2;
  records[2].label = "deprotonated";
  records[2].precursorMz = 179.03498779296875;
  records[2].charge = -1;
  records[2].ionType = "[M-H]-";
  records[2].ionMode = "negative";
  records[2].msms = {{135.04519653320312, 1e-300}, {1e5, 0}};
  records[3].label = "ms1 only";
  records[3].ms1 = {{935.62239, 1864500}, {936.62649, 989450}};
  std::ostringstream mgf;
  std::ostringstream msp;
  for (const SpectrumRecord& record : records) {
    WriteMgf(mgf, record);
    if (record.precursorMz) WriteMsp(msp, record);
  }
  {
    std::istringstream in(mgf.str());
    SpectrumReadOptions options;
    options.allowMissingPrecursor = true;
    SpectrumFileReader reader(in, "written.mgf", options);
    for (const SpectrumRecord& written : records) {
      SCOPED_TRACE("MGF " + written.label);
      const std::optional<SpectrumRecord> read = reader.next();
      ASSERT_TRUE(read.has_value());
      ExpectSameRecord(*read, written, true);
    }
    EXPECT_FALSE(reader.next().has_value());
    EXPECT_EQ(reader.messages(), std::vector<std::string>{}) << mgf.str();
  }
  {
    std::istringstream in(msp.str());
    SpectrumFileReader reader(in, "written.msp");
    for (const SpectrumRecord& written : records) {
      if (!written.precursorMz) continue;
      SCOPED_TRACE("MSP " + written.label);
      const std::optional<SpectrumRecord> read = reader.next();
      ASSERT_TRUE(read.has_value());
      ExpectSameRecord(*read, written, false);
    }
    EXPECT_FALSE(reader.next().has_value());
    EXPECT_EQ(reader.messages(), std::vector<std::string>{}) << msp.str();
  }
}

}  // namespace
}  // namespace formivex
