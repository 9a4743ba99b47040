#pragma once

#include <string>
#include <utility>
#include <vector>

#include "chemistry/Formula.h"
#include "isotopes/IsotopeScore.h"

namespace formivex {

/// What a details window shows of one candidate formula: a plain value, filled by the window
/// that lists the formula (the calculator, a finder) and handed to DetailsWidget.
struct FormulaDetails {
  std::string title;            ///< the formula as the list shows it: "C8H11N4O2"
  Formula formula;              ///< whose isotope pattern is drawn (an ion's whole formula)
  int charge = 0;               ///< pattern at (mass - z·mₑ)/|z|; 0: masses in u
  double positionOffset = 0.0;  ///< added to every pattern position (the calculator's electrons)
  double calculated = 0.0;      ///< calculated mass (u) or m/z, as listed
  double measured = 0.0;        ///< measured mass or m/z
  double rdb = 0.0;             ///< ring-plus-double-bond value
  std::vector<std::pair<std::string, bool>> rules;  ///< rule name, passed
  /// Label and text of each row shown above the rules, as the lister words them ("Ion m/z:",
  /// "195.08765"). Empty: the calculator's rows (Formula, Calculated mass, Deviation in mmu and
  /// ppm, RDB), made from the numbers above.
  std::vector<std::pair<std::string, std::string>> rows;
  /// How measured peaks are scored against the pattern (its resolution is the widget's): the
  /// lister's model, so that the widget's figures agree with the lister's.
  IsotopeScoreSettings isotopeScoring;
};

}  // namespace formivex
