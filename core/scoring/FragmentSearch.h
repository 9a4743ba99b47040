#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chemistry/ElementTable.h"
#include "finder/FormulaFinder.h"
#include "scoring/ScoreModel.h"
#include "search/ManyWindowSearch.h"

namespace formivex {

/// The fragments of a batch of queries found with one shared table: a box holding every element
/// the batch's ions can hold (the search box plus the adducts' atoms), with a table of partial
/// sums built once for the batch's highest m/z and read by any number of threads. Each peak is
/// then one lookup bounded by its candidates' counts, where a search of its own would build a
/// table for each peak. Immutable once made.
class FragmentSearch {
 public:
  /// Nothing when the ions would hold more than kMostBoxElements elements or the box is too wide to
  /// share (FormulaFinder::ShareSearch); fragments are then searched peak by peak.
  static std::shared_ptr<const FragmentSearch> Create(const ElementBox& box,
                                                      const std::vector<FindQuery>& queries,
                                                      const ElementTable& table,
                                                      const ScoreModel& model);

  const FormulaFinder& finder() const { return finder_; }
  const ManyWindowSearch* shared() const { return shared_.get(); }
  /// The box's symbols in box order.
  const std::vector<std::string>& symbols() const { return symbols_; }

 private:
  FragmentSearch(FormulaFinder finder, std::vector<std::string> symbols)
      : finder_(std::move(finder)), symbols_(std::move(symbols)) {}

  FormulaFinder finder_;
  std::shared_ptr<const ManyWindowSearch> shared_;
  std::vector<std::string> symbols_;
};

/// The finder settings of a fragment search: the model's fragment tolerance, RDB of at least
/// -0.5, at most maxExplanations explanations a peak, the closest first.
FindSettings FragmentFindSettings(const ScoreModel& model);

/// The "adduct" of a fragment ion of charge z: the ion as it is, judged as it is.
Adduct FragmentIon(int charge);

}  // namespace formivex
