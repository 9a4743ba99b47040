#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chemistry/Formula.h"
#include "chemistry/FormulaRules.h"

namespace formivex {

/// A fragment peak of the query's MS/MS spectrum explained by a part of a candidate's ion.
struct ExplainedPeak {
  double mz = 0.0;         ///< measured
  double intensity = 0.0;  ///< relative to the most intense fragment peak = 100
  Formula fragment;        ///< the fragment ion, same charge as the precursor ion
  Formula loss;            ///< precursor ion minus fragment ion: what was lost
  double ppm = 0.0;        ///< (measured − theoretical) / theoretical · 10⁶
  double mDa = 0.0;        ///< (measured − theoretical) · 10³
};

/// What a candidate makes of the query's MS/MS spectrum (scoring/FragmentScorer.h).
struct FragmentEvidence {
  std::size_t peaks = 0;                 ///< fragment peaks scored
  std::vector<ExplainedPeak> explained;  ///< ascending by m/z
  double explainedIntensity = 0.0;       ///< share of the scored peaks' intensity explained, 0 to 1
  double score = 0.0;                    ///< the fragment term of the score (natural log)
};

/// One answer to a query: a neutral molecule M whose ion under one adduct lies in the window.
/// A plain value, shared by the command line, exports and windows.
struct Candidate {
  Formula formula;     ///< neutral molecule M
  Formula ion;         ///< n·M plus the adduct's change
  int charge = 0;      ///< of the ion, signed
  std::string adduct;  ///< adduct text, "[M+H]+"
  double mass = 0.0;   ///< monoisotopic mass of M, u
  double mz = 0.0;     ///< theoretical m/z of the ion
  double ppm = 0.0;    ///< (measured − theoretical) / theoretical · 10⁶
  double mDa = 0.0;    ///< (measured − theoretical) · 10³
  double rdb = 0.0;    ///< ring-plus-double-bond value of M: 1 + Σ n·(valence − 2)/2
  RuleVerdicts rules;  ///< every rule's verdict on M, whether it filtered or not
  /// Set when the query came with a measured isotope cluster (scoring/QueryScorer.h):
  std::optional<double> isotopeScore;  ///< the ion's isotope pattern against the cluster, <= 0
  /// The candidate's score (natural log, higher is better): the sum of the terms of
  /// scoring/ScoreModel.h, or with only an isotope cluster scored, isotope plus m/z error term.
  std::optional<double> score;
  /// exp(score) over the sum of exp(score) of every candidate of the query, 0 to 1.
  std::optional<double> share;
  /// Set when the query came with MS/MS peaks.
  std::optional<FragmentEvidence> fragments;
};

/// A candidate as its texts show it, its formulas as counts held elsewhere: what FormulaFinder
/// hands out when a long list is written without building each Candidate.
struct CandidateView {
  CountsView formula;  ///< neutral molecule M
  CountsView ion;      ///< n·M plus the adduct's change
  int charge = 0;
  std::string_view adduct;
  double mass = 0.0;
  double mz = 0.0;
  double ppm = 0.0;
  double mDa = 0.0;
  double rdb = 0.0;
  RuleVerdicts rules;
  std::optional<double> isotopeScore;
  std::optional<double> score;
  std::optional<double> share;
  std::optional<FragmentEvidence> fragments;
};

}  // namespace formivex
