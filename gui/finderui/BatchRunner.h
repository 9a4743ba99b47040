#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "finder/FormulaFinder.h"

namespace formivex {

/// Runs the queries of a search or a peak list through FormulaFinder::FindBatch on worker
/// threads, so the window stays responsive. Reports progress as each query's result arrives (in
/// input order), can be cancelled (the queries running stop within a few thousand steps of their
/// search), and hands back the results in input order. One run at a time; destroying the runner
/// cancels a run and waits for it, which takes moments.
class BatchRunner : public QObject {
  Q_OBJECT

 public:
  explicit BatchRunner(QObject* parent = nullptr);
  ~BatchRunner() override;

  /// Called on a worker thread with each query and its result before the result is kept (to
  /// score it); calls for different queries may overlap. `stop` becomes true on cancel: long
  /// work checks it (QueryScorer::Score) so that a cancel is answered at once.
  using FinishQuery = std::function<void(std::size_t index, const FindQuery& query,
                                         QueryResult& result, const std::atomic<bool>& stop)>;

  /// Starts a run; false (and nothing started) while another runs.
  bool start(std::shared_ptr<const FormulaFinder> finder, std::vector<FindQuery> queries,
             FinishQuery finish = {});
  /// Asks the running run to stop; it ends with cancelled().
  void cancel();
  bool running() const { return running_; }

  /// The queries and results of the last run that finished (not cancelled).
  const std::vector<FindQuery>& queries() const { return queries_; }
  const std::vector<QueryResult>& results() const { return results_; }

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
  std::vector<FindQuery> queries_;
  std::vector<QueryResult> results_;
};

}  // namespace formivex
