#pragma once

#include "finder/Candidate.h"
#include "scoring/ScoreModel.h"

namespace formivex {

/// The chemistry prior of a candidate, natural log, <= 0: the model's penalties for each rule
/// its closed-shell neutral fails (Candidate::rules, judged as Adduct::judgedHydrogenShift
/// says), for each element beyond C, H, N, O and each further atom of it (isotopes count with
/// their element), for N and O beyond what organic compounds hold, for P short of a phosphate's
/// O and S atoms, and for an adduct of a molecule with no site to carry its charge (the
/// parameters' meanings and sources: ScoreModel.h). A graded prior, never a filter: `find
/// --rules` filters.
double ChemistryPrior(const Candidate& candidate, const ScoreModel& model);
/// The same of a candidate as the finder hands it out, nothing built.
double ChemistryPrior(const CandidateView& candidate, const ScoreModel& model);

}  // namespace formivex
