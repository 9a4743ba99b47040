#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pipeline/SpectrumQuery.h"
#include "tests/support/ShippedCatalogue.h"

namespace formivex {
namespace {

struct IonTypeCase {
  const char* what;
  std::string ionType;
  int charge;
  std::string ionMode;
  std::vector<std::string> given;
  IonTypesFrom from;
  std::vector<std::string> searched;
};

// The ion types a spectrum is searched under: as its file states them, else as the front end
// gives them for its charge, else the usual ones of its polarity, of both when it has none.
TEST(SpectrumQuery, IonTypesComeFromTheFileTheFrontEndOrThePolarity) {
  const std::vector<std::string> positive = {"[M+H]+", "[M+Na]+",    "[M+NH4]+",
                                             "[M+K]+", "[M-H2O+H]+", "[M]+"};
  const std::vector<std::string> negative = {"[M-H]-", "[M+Cl]-", "[M+FA-H]-", "[M-H2O-H]-"};
  std::vector<std::string> both = positive;
  both.insert(both.end(), negative.begin(), negative.end());
  const std::vector<IonTypeCase> cases = {
      {"stated", "[M+Na]+", 1, "", {}, IonTypesFrom::Stated, {"[M+Na]+"}},
      {"stated bare cation", "[M]+", 1, "", {}, IonTypesFrom::Stated, {"[M]+", "[M]+."}},
      {"positive charge", "", 1, "", {}, IonTypesFrom::Usual, positive},
      {"negative mode", "", 0, "negative", {}, IonTypesFrom::Usual, negative},
      {"neither", "", 0, "", {}, IonTypesFrom::BothUsual, both},
      {"doubly charged", "", 2, "", {}, IonTypesFrom::Usual, {"[M+2H]2+"}},
      {"given, of the charge", "", -1, "", {"[M+H]+", "[M-H]-"}, IonTypesFrom::Given, {"[M-H]-"}},
  };
  for (const IonTypeCase& c : cases) {
    SpectrumRecord record;
    record.precursorMz = 300.0;
    record.ionType = c.ionType;
    record.charge = c.charge;
    record.ionMode = c.ionMode;
    std::vector<Adduct> given;
    for (const std::string& text : c.given) given.push_back(*ParseAdduct(text, Shipped()).adduct);
    const SpectrumQuery spectrum = QueryOfSpectrum(record, given, Shipped());
    ASSERT_TRUE(spectrum.error.empty()) << c.what << ": " << spectrum.error;
    EXPECT_EQ(spectrum.ionTypesFrom, c.from) << c.what;
    std::vector<std::string> searched;
    for (const Adduct& a : spectrum.input.query.adducts) searched.push_back(a.text);
    EXPECT_EQ(searched, c.searched) << c.what;
  }
}

// An ion text that does not read is the spectrum's error, never a silent fallback.
TEST(SpectrumQuery, AnUnreadableIonTypeIsAnError) {
  SpectrumRecord record;
  record.precursorMz = 300.0;
  record.ionType = "[M+Xx]+";
  const SpectrumQuery spectrum = QueryOfSpectrum(record, {}, Shipped());
  EXPECT_NE(spectrum.error.find("Xx"), std::string::npos) << spectrum.error;
  EXPECT_TRUE(spectrum.input.query.adducts.empty());
}

}  // namespace
}  // namespace formivex
