#pragma once

#include "chemistry/Adduct.h"
#include "scoring/ScoreModel.h"

namespace formivex {

/// How common an ion type is among the precursors of tandem spectra of its polarity, as a log
/// prior against the (de)protonated molecule, which has 0: [M+Na]+, [M+NH4]+, [M+K]+,
/// [M-H2O+H]+, [M]+ and [M]+. in positive mode, [M+Cl]-, [M+FA-H]-, [M-H2O-H]- in negative
/// mode by their ScoreModel values; any other ion type ScoreModel::otherIonTypePrior. An ion
/// type is told by what it adds to M, its charge and its molecules, not by how it is written.
double IonTypePrior(const Adduct& adduct, const ScoreModel& model);

}  // namespace formivex
