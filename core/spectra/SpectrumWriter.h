#pragma once

#include <ostream>
#include <string>

#include "spectra/SpectrumRecord.h"

namespace formivex {

// Writers for tests and benchmarks: SpectrumFileReader reads what they write back to the same
// label, precursor m/z, charge, ion type, ion mode and peaks, bit for bit, provided the label
// and ion type are single lines without blanks at either end and the label is not empty.

/// One MGF block (TITLE, PEPMASS, CHARGE, ION, IONMODE, peaks). A record with MS1 peaks is
/// written as an MSLEVEL=1 block and an MSLEVEL=2 block sharing FEATURE_ID = label.
void WriteMgf(std::ostream& out, const SpectrumRecord& record);

/// One MSP record (Name, PrecursorMZ, Precursor_type, Ion_mode, Charge, Num Peaks, peaks) and
/// the blank line that ends it. MSP has no place for MS1 peaks: they are not written.
void WriteMsp(std::ostream& out, const SpectrumRecord& record);

}  // namespace formivex
