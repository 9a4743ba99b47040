/*
 * Turns one spectrum record into a searchable query by settling its charge, then its ion types,
 * then moving its peaks over as evidence. Ion types come from the first source that applies: the
 * record's own text, the caller's list, or the fixed lists below. A failure at any step returns
 * early with the error set and the query empty. The same fixed lists feed the sentence that tells
 * the user what was searched.
 */
#include "pipeline/SpectrumQuery.h"

#include <array>
#include <string_view>

#include "finder/PeakList.h"
#include "finder/PeakQueries.h"

namespace formivex {
namespace {

constexpr std::array<std::string_view, 6> kUsualPositive = {"[M+H]+", "[M+Na]+",    "[M+NH4]+",
                                                            "[M+K]+", "[M-H2O+H]+", "[M]+"};
constexpr std::array<std::string_view, 4> kUsualNegative = {"[M-H]-", "[M+Cl]-", "[M+FA-H]-",
                                                            "[M-H2O-H]-"};

// Text that does not parse against the table is dropped without an error, so callers can end up
// with an empty list.
void AppendParsed(std::vector<Adduct>& out, std::string_view text, const ElementTable& table) {
  ParsedAdduct parsed = ParseAdduct(text, table);
  if (parsed.adduct) out.push_back(std::move(*parsed.adduct));
}

template <std::size_t N>
std::string Listed(const std::array<std::string_view, N>& texts) {
  std::string out;
  for (const std::string_view text : texts) {
    if (!out.empty()) out += ", ";
    out += text;
  }
  return out;
}

}  // namespace

std::vector<Adduct> UsualIonTypes(int charge, const ElementTable& table) {
  std::vector<Adduct> out;
  // A charge of -3 gives n = "3" and the single text "[M-3H]3-"; the lists below hold singly
  // charged ions only.
  if (charge > 1 || charge < -1) {
    const std::string n = std::to_string(charge > 0 ? charge : -charge);
    AppendParsed(out, charge > 0 ? "[M+" + n + "H]" + n + "+" : "[M-" + n + "H]" + n + "-", table);
    return out;
  }
  // Ion types whose elements the catalogue lacks are left out.
  if (charge >= 0) {
    // Charge 0 passes this test and the next, so it yields both lists, positive first.
    for (const std::string_view text : kUsualPositive) AppendParsed(out, text, table);
  }
  if (charge <= 0) {
    for (const std::string_view text : kUsualNegative) AppendParsed(out, text, table);
  }
  return out;
}

std::string UsualIonTypesText(bool positive, bool negative, bool both) {
  std::string out;
  // Puts "; " before each part but the first; with no flag set the text stays empty.
  auto sentence = [&out](const std::string& text) {
    if (!out.empty()) out += "; ";
    out += text;
  };
  if (positive)
    sentence("positive spectra that state no ion type are searched as " + Listed(kUsualPositive));
  if (negative)
    sentence("negative spectra that state no ion type are searched as " + Listed(kUsualNegative));
  if (both)
    sentence(
        "spectra that state neither ion type nor polarity are searched as both "
        "polarities' usual ion types");
  return out;
}

SpectrumQuery QueryOfSpectrum(SpectrumRecord& record, const std::vector<Adduct>& given,
                              const ElementTable& table) {
  SpectrumQuery result;
  if (!record.precursorMz) {
    result.error = "no precursor m/z";
    return result;
  }
  // A charge stated as a number wins; the ion mode is read only when that is 0, and any other mode
  // text leaves it 0, meaning unknown.
  int charge = record.charge;
  if (charge == 0 && record.ionMode == "positive") charge = 1;
  if (charge == 0 && record.ionMode == "negative") charge = -1;
  std::vector<Adduct> ions;
  if (!record.ionType.empty()) {
    ParsedAdduct parsed = ParseAdduct(record.ionType, table);
    if (!parsed.adduct) {
      result.error = parsed.error;
      return result;
    }
    // A file's "[M]+" may be a cation that carries its own charge or a radical cation (EI-like
    // and APCI spectra write both so): both readings, the evidence decides.
    const Adduct& stated = *parsed.adduct;
    // Worked out before the move below, because `stated` refers into the adduct that is moved
    // from.
    const bool bare = stated.multiplier == 1 && stated.change.empty() && stated.charge != 0 &&
                      !stated.radical && (stated.charge == 1 || stated.charge == -1);
    ions.push_back(std::move(*parsed.adduct));
    if (bare) AppendParsed(ions, ions.front().charge > 0 ? "[M]+." : "[M]-.", table);
  } else if (!given.empty()) {
    result.ionTypesFrom = IonTypesFrom::Given;
    Peak peak;
    peak.mz = *record.precursorMz;
    // Left unset when unknown, so that no charge is claimed for the peak.
    if (charge != 0) peak.charge = charge;
    PeakQueries queries = QueriesOfPeaks({peak}, given, table);
    // The emptiness test also guards the front() below; one peak went in, so its query is the
    // first.
    if (!queries.error.empty() || queries.queries.empty()) {
      result.error = queries.error.empty() ? "no ion type to search" : queries.error;
      return result;
    }
    ions = std::move(queries.queries.front().adducts);
  } else {
    result.ionTypesFrom = charge == 0 ? IonTypesFrom::BothUsual : IonTypesFrom::Usual;
    ions = UsualIonTypes(charge, table);
    // Reached when the table could read none of the usual texts.
    if (ions.empty()) {
      result.error = "no ion type to search";
      return result;
    }
  }
  result.input.query = {*record.precursorMz, record.label, std::move(ions)};
  // The peaks leave the record only here, past every error return, so a refused record keeps them.
  // fragmentsGiven is set even when the record holds no MS/MS peaks.
  result.input.evidence = {
      .cluster = record.ms1.take(), .fragments = std::move(record.msms), .fragmentsGiven = true};
  result.input.knownFormula = std::move(record.knownFormula);
  result.input.line = record.line;
  return result;
}

}  // namespace formivex
