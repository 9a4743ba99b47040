#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "isotopes/IsotopePattern.h"
#include "spectra/SharedPeaks.h"

namespace formivex {

/// One spectrum read from a file: what a formula search needs, as the file states it.
struct SpectrumRecord {
  std::string label;  ///< TITLE, Name, ACCESSION, >compound, FEATURE_ID, else "spectrum N"
  std::optional<double> precursorMz;  ///< m/z of the precursor ion; absent only when allowed
  int charge = 0;                     ///< signed charge as the file states it; 0 unknown
  std::string ionType;                ///< as written, e.g. "[M+H]+"; empty if the file has none
  std::string ionMode;                ///< "positive", "negative" or "" when the file has none
  std::vector<IsotopePeak> msms;      ///< fragment peaks (m/z, intensity) in file order
  /// MS1 peaks (isotope cluster) in file order; an MGF MS1 block's are shared by the MS2
  /// blocks of its FEATURE_ID, not copied.
  SharedPeaks ms1;
  std::string knownFormula;  ///< only the field the caller named; for method validation only
  std::size_t line = 0;      ///< 1-based line where the record starts
  /// Retention time, seconds: an MGF's RTINSECONDS, a run's (mzML, mzXML) first MS/MS scan of
  /// the record; absent when not given.
  std::optional<double> retentionTime;
  /// Runs only: the scan numbers of the MS/MS scans merged into this record, in file order.
  std::vector<long long> scans;
};

}  // namespace formivex
