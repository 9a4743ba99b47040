#pragma once

#include <string>
#include <vector>

#include "chemistry/Adduct.h"
#include "chemistry/ElementTable.h"
#include "finder/CandidateOutput.h"
#include "pipeline/QueryPipeline.h"
#include "spectra/SpectrumRecord.h"

namespace formivex {

/// Where a spectrum's ion types came from.
enum class IonTypesFrom {
  Stated,     ///< the file's own ion type
  Given,      ///< the front end's ion types of the spectrum's charge
  Usual,      ///< the usual ion types of the spectrum's polarity (UsualIonTypes)
  BothUsual,  ///< the polarity could not be told: the usual ion types of both
};

/// One spectrum of a file as `find --input` searches it: its precursor m/z and label under its
/// ion types, its MS/MS peaks as fragment evidence and its MS1 peaks as the isotope cluster.
struct SpectrumQuery {
  QueryInput input;
  IonTypesFrom ionTypesFrom = IonTypesFrom::Stated;
  std::string error;  ///< why it cannot be searched ("[M+X]+: ..."); the query is empty then
};

/// The ion types most precursors of tandem spectra are, by polarity: positive "[M+H]+",
/// "[M+Na]+", "[M+NH4]+", "[M+K]+", "[M-H2O+H]+", "[M]+"; negative "[M-H]-", "[M+Cl]-",
/// "[M+FA-H]-", "[M-H2O-H]-"; charge 0 both, in that order. A |charge| above 1 gives the
/// (de)protonated ion of that charge alone ("[M+2H]2+").
std::vector<Adduct> UsualIonTypes(int charge, const ElementTable& table);

/// The query of `record`, its peaks moved out (its label, line and known formula stay). Ion
/// types: the record's own (a bare "[M]+" or "[M]-" as the even-electron ion and as the
/// radical ion both); else, when `given` holds any, those of the record's charge (or ion
/// mode) as a peak list's are picked (PeakQueries.h), all of them when the record tells
/// neither; else the usual ion types of its polarity, of both when it tells none. A record
/// without a precursor m/z or whose ion type does not read gives `error`.
SpectrumQuery QueryOfSpectrum(SpectrumRecord& record, const std::vector<Adduct>& given,
                              const ElementTable& table);

/// What a run says once of spectra searched under the usual ion types: "spectra that state
/// no ion type are searched as [M+H]+, ...; of no stated polarity, as both polarities' usual
/// ion types"; `from` the sources met.
std::string UsualIonTypesText(bool positive, bool negative, bool both);

/// The columns `find --input` writes: isotope, fragments and score, whatever the spectra hold,
/// so that every file gives the same columns, and each query's notes.
inline constexpr CandidateColumns kSpectrumColumns{
    .isotope = true, .fragments = true, .score = true, .notes = true};

}  // namespace formivex
