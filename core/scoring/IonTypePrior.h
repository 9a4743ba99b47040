#pragma once

#include <span>

#include "chemistry/Adduct.h"
#include "isotopes/IsotopePattern.h"
#include "scoring/ScoreModel.h"

namespace formivex {

/// How common an ion type is among the precursors of tandem spectra of its polarity, as a log
/// prior against the (de)protonated molecule, which has 0: [M+Na]+, [M+NH4]+, [M+K]+,
/// [M-H2O+H]+, [M]+ and [M]+. in positive mode, [M+Cl]-, [M+FA-H]-, [M-H2O-H]- in negative
/// mode by their ScoreModel values; any other ion type ScoreModel::otherIonTypePrior. An ion
/// type is told by what it adds to M, its charge and its molecules, not by how it is written.
double IonTypePrior(const Adduct& adduct, const ScoreModel& model);

/// What a query's MS/MS peaks say of one of its readings' ion type. Adducts held by a weak bond
/// fall apart first when activated, losing the neutral or leaving its ion: [M+NH4]+ loses NH3
/// (17.02655 u) to [M+H]+; [M+Cl]- loses HCl (35.97668 u) to [M-H]- or leaves Cl- (m/z
/// 34.96940, 36.96645); [M+FA-H]- loses HCOOH (46.00548 u) or leaves HCOO- (m/z 44.99820). A
/// reading as one of them whose spectrum shows none of these pays
/// ScoreModel::adductUnseenPenalty. 0 for every other ion type and without MS/MS peaks.
/// `fragments`: m/z and intensity, any order; peaks below ScoreModel::noiseShare of the most
/// intense are not looked at.
double IonTypeEvidence(const Adduct& adduct, std::span<const IsotopePeak> fragments, double queryMz,
                       const ScoreModel& model);

}  // namespace formivex
