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
  KeepQuery keep;
  BatchResults done;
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
  ReleaseInBackground(std::move(finished_), std::move(run_));
}

bool BatchRunner::start(std::shared_ptr<const ElementTable> table, FindRequest request,
                        std::vector<QueryInput> inputs, KeepQuery keep) {
  if (running_) return false;
  running_ = true;
  auto run = std::make_shared<Run>();
  run->table = std::move(table);
  run->request = std::move(request);
  run->request.stop = &run->cancel;
  run->inputs = std::move(inputs);
  run->keep = std::move(keep);
  run_ = run;
  // The destructor waits for the worker, so `this` outlives it; queued calls die with `this`.
  watcher_.setFuture(QtConcurrent::run([run, this] {
    const std::size_t total = run->inputs.size();
    try {
      BatchResults& kept = run->done;
      kept.queries.reserve(total);
      kept.results.reserve(total);
      kept.scorings.reserve(total);
      kept.flags.reserve(total);
      kept.found.reserve(total);
      kept.elements.reserve(total);
      const QueryPipeline pipeline(*run->table, std::move(run->request));
      pipeline.Run(
          run->inputs,
          [&run, &kept](FinishedQuery& done) {
            if (run->keep) {
              run->keep(kept.results.size(), done);
              kept.results.emplace_back();
            } else {
              // A copy made here packs what is kept; the scoring threads' own blocks are freed
              // for their next queries instead of staying pinned by a few kept candidates.
              kept.results.push_back(QueryResult(done.result));
            }
            kept.queries.push_back(done.input->query);
            kept.scorings.push_back(std::move(done.scoring));
            kept.flags.push_back(done.flags);
            kept.found.push_back(done.candidates);
            kept.elements.push_back(std::move(done.elements));
            kept.hinted.push_back(done.hinted);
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
  } else if (run->cancel || run->done.results.size() != run->inputs.size()) {
    emit cancelled();
  } else {
    finished_ = std::move(run->done);
    emit finished();
  }
}

}  // namespace formivex
