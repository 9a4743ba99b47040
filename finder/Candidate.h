#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "finder/Formula.h"
#include "finder/FormulaRules.h"

namespace formivex {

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
  /// Set when the query came with a measured isotope cluster (isotopes/CandidateScoring.h):
  std::optional<double> isotopeScore;  ///< the ion's isotope pattern against the cluster, <= 0
  std::optional<double> score;         ///< isotope score plus the m/z error term, <= 0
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
};

}  // namespace formivex
