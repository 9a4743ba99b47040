#pragma once

#include "finder/Candidate.h"
#include "scoring/ScoreModel.h"

namespace formivex {

/// The chemistry prior of a candidate, natural log, <= 0: the model's penalties for each rule
/// its closed-shell neutral fails (Candidate::rules, judged as Adduct::judgedHydrogenShift
/// says), and for atoms of elements rare beyond C, H, N, O (P, S, F, Cl, Br, I, Si, counted
/// with their isotopes). A graded prior, never a filter: `find --rules` filters.
double ChemistryPrior(const Candidate& candidate, const ScoreModel& model);

}  // namespace formivex
