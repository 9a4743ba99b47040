#include "finderui/BatchRunner.h"

#include <QMetaObject>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>

#include "finderui/BackgroundRelease.h"

namespace formivex {

// What the worker and the window share of one run.
struct BatchRunner::Run {
  std::shared_ptr<const ElementTable> table;
  FindRequest request;
  std::vector<QueryInput> inputs;
  std::vector<FindQuery> queries;
  std::vector<QueryResult> results;
  std::vector<QueryScoring> scorings;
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

bool BatchRunner::start(std::shared_ptr<const ElementTable> table, FindRequest request,
                        std::vector<QueryInput> inputs) {
  if (running_) return false;
  running_ = true;
  auto run = std::make_shared<Run>();
  run->table = std::move(table);
  run->request = std::move(request);
  run->request.stop = &run->cancel;
  run->inputs = std::move(inputs);
  run_ = run;
  // The destructor waits for the worker, so `this` outlives it; queued calls die with `this`.
  watcher_.setFuture(QtConcurrent::run([run, this] {
    const std::size_t total = run->inputs.size();
    try {
      run->results.reserve(total);
      run->queries.reserve(total);
      run->scorings.reserve(total);
      const QueryPipeline pipeline(*run->table, std::move(run->request));
      pipeline.Run(
          run->inputs,
          [&run](FinishedQuery& done) {
            run->queries.push_back(done.input->query);
            run->results.push_back(std::move(done.result));
            run->scorings.push_back(std::move(done.scoring));
            return !run->cancel;
          },
          [total, this](std::size_t done) {
            const int shown = static_cast<int>(done);
            QMetaObject::invokeMethod(
                this, [this, shown, total] { emit progress(shown, static_cast<int>(total)); },
                Qt::QueuedConnection);
          });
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
    scorings_ = std::move(run->scorings);
    emit finished();
  }
}

}  // namespace formivex
