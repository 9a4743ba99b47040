#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "finder/FormulaFinder.h"
#include "pipeline/QueryPipeline.h"

namespace formivex {

/// What a finished run hands back, one entry per query in input order.
struct BatchResults {
  std::vector<FindQuery> queries;
  std::vector<QueryResult> results;
  std::vector<QueryScoring> scorings;  ///< what scoring found of each: its cluster, its hints
  std::vector<FitFlags> flags;         ///< FinishedQuery::flags
  std::vector<std::size_t> found;      ///< candidates found, before the cut
  /// With FindRequest::autoElements: the element ranges each searched; empty texts otherwise.
  std::vector<std::string> elements;
  std::vector<bool> hinted;  ///< FinishedQuery::hinted
};

/// Runs the queries of a search, a peak list or a spectrum file through the query pipeline on
/// worker threads, so the window stays responsive. Reports progress as each query's result arrives
/// (in input order), can be cancelled (the queries running stop within a few thousand steps of
/// their search), and hands back the results in input order. One run at a time; destroying the
/// runner cancels a run and waits for it, which takes moments.
class BatchRunner : public QObject {
  Q_OBJECT

 public:
  explicit BatchRunner(QObject* parent = nullptr);
  ~BatchRunner() override;

  /// Takes each finished query on the worker thread, in input order, in place of the results:
  /// what it keeps is its own, and the run's results then hold an empty result for it.
  using KeepQuery = std::function<void(std::size_t index, const FinishedQuery& done)>;

  /// Starts a run; false (and nothing started) while another runs.
  /// `request` is run over `table`; its stop is the runner's own (cancel()).
  bool start(std::shared_ptr<const ElementTable> table, FindRequest request,
             std::vector<QueryInput> inputs, KeepQuery keep = {});
  /// Asks the running run to stop; it ends with cancelled().
  void cancel();
  bool running() const { return running_; }

  /// What the last run that finished (not cancelled) handed back; taken once.
  BatchResults takeResults() { return std::move(finished_); }

 signals:
  void progress(int done, int total);
  void finished();
  void cancelled();
  /// The run could not end (out of memory ...): why.
  void failed(const QString& reason);

 private:
  struct Run;
  void onRunEnded();

  std::shared_ptr<Run> run_;
  QFutureWatcher<void> watcher_;
  bool running_ = false;
  BatchResults finished_;
};

}  // namespace formivex
