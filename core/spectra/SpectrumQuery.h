#pragma once

#include <string>
#include <vector>

#include "chemistry/Adduct.h"
#include "chemistry/ElementTable.h"
#include "finder/CandidateOutput.h"
#include "finder/FormulaFinder.h"
#include "scoring/QueryScorer.h"
#include "spectra/SpectrumRecord.h"

namespace formivex {

/// One spectrum of a file as `find --input` searches it: its precursor m/z and label under its
/// ion types, its MS/MS peaks as fragment evidence and its MS1 peaks as the isotope cluster.
struct SpectrumQuery {
  FindQuery query;
  QueryEvidence evidence;
  std::string error;  ///< why it cannot be searched ("[M+X]+: ..."); the query is empty then
};

/// The query of `record`, its peaks moved out (its label, line and known formula stay). Ion
/// types: the record's own; else its charge (or ion mode) picks the `adducts` of that charge or
/// the (de)protonated ion; else every one of `adducts`. A record without a precursor m/z or
/// whose ion type does not read gives `error`.
SpectrumQuery QueryOfSpectrum(SpectrumRecord& record, const std::vector<Adduct>& adducts,
                              const ElementTable& table);

/// The score columns `find --input` writes: isotope, fragments and score, whatever the spectra
/// hold, so that every file gives the same columns.
inline constexpr CandidateColumns kSpectrumColumns{
    .isotope = true, .fragments = true, .score = true};

}  // namespace formivex
