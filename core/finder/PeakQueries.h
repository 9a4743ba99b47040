#pragma once

#include <string>
#include <vector>

#include "chemistry/Adduct.h"
#include "chemistry/ElementTable.h"
#include "finder/FormulaFinder.h"
#include "finder/PeakList.h"

namespace formivex {

/// The queries of a peak list, or the first fault.
struct PeakQueries {
  std::vector<FindQuery> queries;  ///< one per peak, in list order
  std::string error;               ///< "line 7: ..." (one line); queries empty then
};

/// One query per peak, with the peak's m/z and label, under: the peak's own adduct when it gives
/// one; else, when it gives a charge, the `adducts` of that charge, or the protonated
/// ([M+H]+, [M+2H]2+) or deprotonated ([M-H]-) ion when none has it ([M] for charge 0); else all
/// `adducts`. A peak's adduct that does not parse stops the reading with its line.
PeakQueries QueriesOfPeaks(const std::vector<Peak>& peaks, const std::vector<Adduct>& adducts,
                           const ElementTable& table);

}  // namespace formivex
