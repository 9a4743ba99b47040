#include "spectra/SpectrumQuery.h"

#include "finder/PeakList.h"
#include "finder/PeakQueries.h"

namespace formivex {

SpectrumQuery QueryOfSpectrum(SpectrumRecord& record, const std::vector<Adduct>& adducts,
                              const ElementTable& table) {
  SpectrumQuery result;
  if (!record.precursorMz) {
    result.error = "no precursor m/z";
    return result;
  }
  std::vector<Adduct> ions;
  if (!record.ionType.empty()) {
    ParsedAdduct parsed = ParseAdduct(record.ionType, table);
    if (!parsed.adduct) {
      result.error = parsed.error;
      return result;
    }
    ions.push_back(std::move(*parsed.adduct));
  } else {
    Peak peak;
    peak.mz = *record.precursorMz;
    if (record.charge != 0)
      peak.charge = record.charge;
    else if (record.ionMode == "positive")
      peak.charge = 1;
    else if (record.ionMode == "negative")
      peak.charge = -1;
    PeakQueries queries = QueriesOfPeaks({peak}, adducts, table);
    if (!queries.error.empty() || queries.queries.empty()) {
      result.error = queries.error.empty() ? "no ion type to search" : queries.error;
      return result;
    }
    ions = std::move(queries.queries.front().adducts);
  }
  result.query = {*record.precursorMz, record.label, std::move(ions)};
  result.evidence = {
      .cluster = record.ms1.take(), .fragments = std::move(record.msms), .fragmentsGiven = true};
  return result;
}

}  // namespace formivex
