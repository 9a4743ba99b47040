#pragma once

#include <span>
#include <string>
#include <vector>

#include "finder/Candidate.h"
#include "finder/ElementBox.h"
#include "finder/FormulaFinder.h"
#include "isotopes/IsotopePattern.h"
#include "scoring/FragmentElementHints.h"

namespace formivex {

/// The best candidate explaining less than this share of the MS/MS intensity scored is flagged:
/// half the fragment intensity left unexplained is more than a right formula usually leaves
/// (MS/MS annotation practice, e.g. Böcker and Dührkop 2016: most of the intensity of a
/// correct tree is explained).
inline constexpr double kLowExplainedIntensity = 0.5;

/// Why a spectrum's best candidate may not be its compound, for the run overview and the
/// per-spectrum summary. Each flag has one name, used in the window and in files.
struct FitFlags {
  bool noCandidate = false;     ///< "no_candidate": nothing in the box fits the m/z
  bool lowExplained = false;    ///< "low_explained": below kLowExplainedIntensity of MS/MS
  bool clusterWarning = false;  ///< "cluster_warning": QueryResult::clusterWarning is set
  bool hintOutsideBox = false;  ///< "hint_outside_box": the cluster hints an element the box
                                ///< lacks or bounds below the hint (scoring/ElementHints.h)

  bool any() const { return noCandidate || lowExplained || clusterWarning || hintOutsideBox; }
  /// The names of the flags set, in the order above.
  std::vector<std::string> names() const;
};

/// The flags of a query's `best` candidate (null: none) in `result`, with `cluster` the peaks
/// read as the query's isotope cluster (empty: none), `ms2` what its MS/MS peaks say of the
/// halogens (null: none read) and `box` the elements searched. A candidate without MS/MS
/// evidence is never "low_explained".
FitFlags FitFlagsOf(const Candidate* best, const QueryResult& result,
                    std::span<const IsotopePeak> cluster, const ElementBox& box,
                    const FragmentHints* ms2 = nullptr);

}  // namespace formivex
