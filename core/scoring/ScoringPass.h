#pragma once

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "finder/Candidate.h"
#include "finder/FormulaFinder.h"
#include "isotopes/IsotopeScore.h"
#include "scoring/DiagnosticIons.h"
#include "scoring/FragmentScorer.h"
#include "scoring/QueryScorer.h"

namespace formivex {

/// One query scored as its candidates stream past: the terms without fragments are given to
/// each candidate as it comes (Add), only the best `keep` of them by those terms are held, and
/// Finish explains the held ones' fragments, sets the shares over every candidate seen and
/// writes the lists. A candidate left out could not have reached the top `keep`: with its
/// fragment term at the least any candidate gets (FragmentScorer::leastScore), it stays below
/// every held one. Memory thus follows `keep`, not the number of candidates.
///
/// QueryScorer::Score is this pass over a held result with nothing left out.
class ScoringPass {
 public:
  /// `keep`: the candidates held, at least ScoreModel::maxFragmentCandidates are worth holding
  /// for the fragment term; nothing: all.
  /// `stop`, when given and it becomes true, ends the fragment explanations early (the result
  /// is then incomplete).
  ScoringPass(const QueryScorer& scorer, const FindQuery& query, const QueryEvidence& evidence,
              const Tolerance& tolerance, std::optional<std::size_t> keep,
              const std::atomic<bool>* stop = nullptr);

  /// Elements of the box searched on no evidence of the query (AutoElementBox::unproven):
  /// a candidate holding any pays ScoreModel::unprovenElementPenalty once. Before the first Add.
  void SetUnprovenElements(std::vector<std::string> elements) { unproven_ = std::move(elements); }
  /// The candidates that follow are of this reading until the next call; readings in the
  /// query's order.
  void BeginList(const Adduct& adduct);
  /// Scores `candidate` by every term but the fragments; held or folded into the shares' sum.
  void Add(Candidate candidate);
  /// The same of a candidate as the finder hands it out under `adduct`: built only when held.
  void Add(const CandidateView& candidate, const Adduct& adduct);
  /// Forgets every candidate added since the last BeginList: a reading whose list is refused.
  void AbandonList();

  /// The result: one list per reading, each ordered by `sort` and cut to `limit`; with
  /// `oneRanking`, one list of every reading's candidates together instead, ordered by `sort`
  /// (ties in the readings' order) and cut to `limit` as a whole. `overflowed` readings are
  /// listed as such (CandidateList::overflowed) and have no candidates.
  QueryScoring Finish(QueryResult& result, SortKey sort, std::optional<std::size_t> limit,
                      bool oneRanking, const std::vector<bool>& overflowed = {});

  std::size_t seen() const { return seen_; }

 private:
  /// The left-out candidates' part of the shares' sum: Σ exp(before - top).
  struct Folded {
    double sum = 0.0;
    double top = -HUGE_VAL;
  };
  struct Held {
    Candidate candidate;
    std::size_t list = 0;
    std::uint64_t order = 0;  ///< arrival: ties keep the finder's order
    double before = 0.0;      ///< score without fragments; -inf: unscored
  };
  void Fold(double before, std::size_t list);
  /// unprovenElementPenalty when `formula` (symbol, count pairs) holds an unproven element.
  template <typename Counts>
  double UnprovenTerm(const Counts& formula) const;
  /// The terms without fragments of a candidate of m/z error `ppm`, ion `ion` (needed with a
  /// cluster only) and prior `prior` (chemistry and diagnostic ions): its isotope score and score,
  /// none when its pattern cannot be computed. `formulaText` names it when its isotopes fit best so
  /// far.
  struct Before {
    std::optional<double> isotope;
    std::optional<double> score;
  };
  template <typename IonOf, typename TextOf>
  Before TermsOf(double ppm, int charge, double prior, const IonOf& ion, const TextOf& text);
  /// Holds the candidate `make()` builds, or folds `before` into the shares' sum.
  template <typename Make>
  void Consider(const Before& before, const Make& make);
  // The steps of Finish.
  void SayOfCluster(QueryScoring& scoring, QueryResult& result) const;
  Folded FoldedOfAll() const;
  void ExplainFragments(QueryScoring& scoring, bool leftOut);
  void SetShares(const Folded& leftOut);
  void WriteLists(QueryResult& result, SortKey sort, std::optional<std::size_t> limit,
                  bool oneRanking, const std::vector<bool>& overflowed);

  const QueryScorer& scorer_;
  const ScoreModel& model_;
  const FindQuery& query_;
  const QueryEvidence& evidence_;
  Tolerance tolerance_;
  std::optional<std::size_t> keep_;
  QueryScoring scoring_;
  std::vector<IsotopePeak> compared_;
  IsotopeScoreSettings isotopeSettings_;
  IsotopeScoreSettings preciseSettings_;
  bool mixed_ = false;
  double preciseNormalisation_ = 0.0;
  std::optional<FragmentScorer> fragments_;
  std::optional<DiagnosticIons> diagnostics_;
  std::vector<Adduct> adducts_;
  std::vector<std::string> partnerTexts_;
  std::vector<double> listTerms_;  ///< partners and ion type, per reading
  std::vector<Held> held_;         ///< a heap, worst on top, once over keep_
  std::vector<std::string> unproven_;
  std::size_t seen_ = 0;
  std::uint64_t arrivals_ = 0;
  std::vector<Folded> folded_;
  std::optional<double> bestFit_;  ///< best isotope score seen
  std::string bestFitFormula_;
};

}  // namespace formivex
