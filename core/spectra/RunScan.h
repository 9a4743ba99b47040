#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "isotopes/IsotopePattern.h"

namespace formivex {

/// One scan of an LC-MS run (an mzML spectrum or mzXML scan) as the run reader hands it on:
/// peaks decoded and centroided, in m/z order.
struct RunScan {
  std::string id;            ///< mzML nativeID ("controllerType=0 ... scan=12"); mzXML "scan=N"
  std::size_t line = 0;      ///< 1-based line of its start tag
  long long scanNumber = 0;  ///< the id's scan=N, else the mzML index + 1; mzXML num
  int msLevel = 0;           ///< 1 survey, 2 MS/MS, 3 and up MSn; 0 unknown
  int polarity = 0;          ///< +1 positive, -1 negative, 0 not stated
  std::optional<double> retentionTime;  ///< seconds
  std::optional<double> precursorMz;    ///< MS/MS: selected ion m/z, else isolation target
  int precursorCharge = 0;              ///< as stated, without sign; 0 not stated
  std::vector<IsotopePeak> peaks;
};

}  // namespace formivex
