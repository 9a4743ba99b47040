#pragma once

#include <atomic>
#include <cstddef>
#include <span>
#include <vector>

#include "chemistry/ElementTable.h"
#include "finder/Candidate.h"
#include "isotopes/IsotopePattern.h"
#include "scoring/ScoreModel.h"

namespace formivex {

class FragmentSearch;

/// The MS/MS term of a candidate's score: how well the parts of its ion explain the query's
/// fragment peaks. After the maximum a posteriori view of fragmentation trees (Böcker and
/// Dührkop, J. Cheminform. 2016, 8:5), reduced to one edge per peak, from the precursor:
///
///   fragments = Σ over peaks  w · max(explained value, unexplainedCost),  w = rel^exponent
///               − chanceWeight · log(n̄) · Σ over explained peaks w
///   explained value = explainedGain − fragmentErrorWeight·(error / tolerance)²
///                     + commonLossBonus       when the loss is in CommonNeutralLosses()
///                     + impossibleLossPenalty when the loss has an RDB below 0
///                     + radicalFragmentPenalty when the fragment ion has an odd electron count
///                       and the ion an even one (a radical lost from an even-electron ion)
///                     + fragmentExcessPenalty per N or O atom beyond the organic ratios
///                     + hydrogenPoorFragmentPenalty when the fragment has 2 C or more and
///                       fewer H and halogen atoms than 0.2·C
///
/// n̄ is the mean number of the ion's parts within the tolerance of an explained peak (the
/// chosen explanation and any others): how crowded the m/z axis is with the candidate's parts,
/// and so how likely it would explain a peak by chance. A candidate rich in N, O, P or S has
/// parts at nearly every m/z; its explanations say less than those of a candidate with one
/// part in each window (the likelihood ratio of an explanation against chance).
///
/// A fragment explains a peak when it is a part of the candidate's ion (no count above the
/// ion's), has the ion's charge, an RDB of at least -0.5, and its m/z lies within the wider of
/// fragmentPpm and fragmentMda of the peak. Even- and odd-electron fragments are both allowed
/// (hydrogen shifts and radical losses). The fragments come from the exact formula search
/// (FormulaFinder) over a box that bounds every candidate's ion, once per peak; each candidate
/// then takes the best of those within its own ion.
///
/// The peaks: at most maxFragmentPeaks, the most intense first, those below noiseShare of the
/// most intense left out; the precursor's own peak (within the tolerance of the query m/z) is
/// not a fragment, and a peak above the precursor cannot be one: such peaks are counted and
/// left out.
class FragmentScorer {
 public:
  /// Work grows as n log n in the peaks given. When `stop` is given and becomes true, reading
  /// the peaks and scoring end within a few thousand steps; what is scored then is incomplete.
  FragmentScorer(const ElementTable& table, std::span<const IsotopePeak> peaks, double queryMz,
                 const ScoreModel& model, const std::atomic<bool>* stop = nullptr);

  /// Sets Candidate::fragments of each candidate (its score and explained peaks). Candidates of
  /// any adducts; ions of one charge are searched together, in `shared` when it is given and
  /// holds their elements (the same explanations, found faster).
  void Score(std::span<Candidate* const> candidates, const FragmentSearch* shared = nullptr);

  /// The fragment term of a candidate that explains no peak: the least the term can be.
  double leastScore() const;

  /// Peaks scored, and those left out for lying above the precursor m/z.
  std::size_t scoredPeaks() const { return peaks_.size(); }
  std::size_t peaksAbovePrecursor() const { return abovePrecursor_; }
  /// True when a peak had more explanations than ScoreModel::maxExplanations (only the closest
  /// were looked at) or more peaks than maxFragmentPeaks were given.
  bool capped() const { return capped_; }

 private:
  struct Peak {
    double mz = 0.0;
    double intensity = 0.0;  ///< relative, highest = 100
    double weight = 0.0;
  };
  void scoreCharge(std::span<Candidate* const> candidates, int charge,
                   const FragmentSearch* shared);
  bool stopped() const;

  const ElementTable& table_;
  ScoreModel model_;
  const std::atomic<bool>* stop_ = nullptr;
  std::vector<Peak> peaks_;
  std::size_t abovePrecursor_ = 0;
  bool capped_ = false;
};

}  // namespace formivex
