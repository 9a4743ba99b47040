/*
 * Reduces a query's outcome to four independent yes/no flags, each a plain test on the best
 * candidate, the result or the element hints, and lists the set ones by name.
 */
#include "scoring/FitFlags.h"

#include "scoring/ElementHints.h"

namespace formivex {

std::vector<std::string> FitFlags::names() const {
  std::vector<std::string> out;
  if (noCandidate) out.emplace_back("no_candidate");
  if (lowExplained) out.emplace_back("low_explained");
  if (clusterWarning) out.emplace_back("cluster_warning");
  if (hintOutsideBox) out.emplace_back("hint_outside_box");
  return out;
}

FitFlags FitFlagsOf(const Candidate* best, const QueryResult& result,
                    std::span<const IsotopePeak> cluster, const ElementBox& box,
                    const FragmentHints* ms2) {
  FitFlags flags;
  flags.noCandidate = best == nullptr;
  // Peaks must be above 0 because a candidate with no peaks scored has no share to judge; a share
  // of exactly 0.5 is not flagged.
  flags.lowExplained = best && best->fragments && best->fragments->peaks > 0 &&
                       best->fragments->explainedIntensity < kLowExplainedIntensity;
  flags.clusterWarning = !result.clusterWarning.empty();
  // Either source suffices, and the MS/MS hints are checked only when the cluster gives no
  // warning. With Br hinted from MS/MS at a minimum of 1, a box without Br or capped at Br0 sets
  // the flag, while Br0-1 does not.
  flags.hintOutsideBox =
      (!cluster.empty() && !HintWarnings(ReadElementHints(cluster), box).empty()) ||
      (ms2 && !FragmentHintWarnings(*ms2, box).empty());
  return flags;
}

}  // namespace formivex
