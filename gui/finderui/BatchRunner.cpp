#include "finderui/BatchRunner.h"

#include <QMetaObject>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>

#include "finderui/BackgroundRelease.h"

namespace formivex {

// What the worker and the window share of one run.
struct BatchRunner::Run {
  std::shared_ptr<const FormulaFinder> finder;
  std::vector<FindQuery> queries;
  std::vector<QueryResult> results;
  FinishQuery finish;
  std::atomic<bool> cancel{false};
  std::string error;
};

BatchRunner::BatchRunner(QObject* parent) : QObject(parent) {
  connect(&watcher_, &QFutureWatcher<void>::finished, this, &BatchRunner::onRunEnded);
}

BatchRunner::~BatchRunner() {
  if (run_) run_->cancel = true;
  watcher_.waitForFinished();
  // A large run's results would keep a closing window waiting while they are freed.
  ReleaseInBackground(std::move(queries_), std::move(results_), std::move(run_));
}

bool BatchRunner::start(std::shared_ptr<const FormulaFinder> finder, std::vector<FindQuery> queries,
                        FinishQuery finish) {
  if (running_) return false;
  running_ = true;
  auto run = std::make_shared<Run>();
  run->finder = std::move(finder);
  run->queries = std::move(queries);
  run->finish = std::move(finish);
  run_ = run;
  // The destructor waits for the worker, so `this` outlives it; queued calls die with `this`.
  watcher_.setFuture(QtConcurrent::run([run, this] {
    const std::size_t total = run->queries.size();
    try {
      run->results.reserve(total);
      BatchOptions options;
      if (run->finish) {
        options.finish = [&run](std::size_t index, QueryResult& result) {
          run->finish(index, run->queries[index], result, run->cancel);
        };
      }
      options.stop = &run->cancel;
      options.progress = [total, this](std::size_t done, std::size_t) {
        const int shown = static_cast<int>(done);
        QMetaObject::invokeMethod(
            this, [this, shown, total] { emit progress(shown, static_cast<int>(total)); },
            Qt::QueuedConnection);
      };
      run->finder->FindBatch(
          run->queries,
          [&run](std::size_t, QueryResult& result) {
            run->results.push_back(std::move(result));
            return !run->cancel;
          },
          options);
    } catch (const std::bad_alloc&) {
      run->error = "out of memory";
    } catch (const std::exception& e) {
      run->error = e.what();
    }
  }));
  return true;
}

void BatchRunner::cancel() {
  if (run_) run_->cancel = true;
}

void BatchRunner::onRunEnded() {
  const std::shared_ptr<Run> run = std::move(run_);
  running_ = false;
  if (!run) return;
  if (!run->error.empty()) {
    emit failed(QString::fromStdString(run->error));
  } else if (run->cancel || run->results.size() != run->queries.size()) {
    emit cancelled();
  } else {
    queries_ = std::move(run->queries);
    results_ = std::move(run->results);
    emit finished();
  }
}

}  // namespace formivex
