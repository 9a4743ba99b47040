#include "app/BackgroundSearch.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <atomic>
#include <cctype>
#include <limits>
#include <new>
#include <thread>

#include "report/FormulaRows.h"
#include "search/RowSink.h"

namespace formivex {
namespace {

std::uint64_t Saturated(const SearchCount& count) {
  constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
  if (count.overflowed() || count.value() > kMax) return kMax;
  return static_cast<std::uint64_t>(count.value());
}

// Keeps the final counts for the window and the running ones for the progress timer.
class ProgressDisplay : public SearchDisplay {
 public:
  explicit ProgressDisplay(BackgroundSearch::Outcome& outcome) : outcome_(outcome) {}

  void showSearched(const SearchCount& count) override {
    outcome_.searched = count;
    searched.store(Saturated(count), std::memory_order_relaxed);
  }
  void showHits(const SearchCount& count) override {
    outcome_.hits = count;
    hits.store(Saturated(count), std::memory_order_relaxed);
  }
  void showRefusal(std::string_view reason) override { refusal = reason; }

  std::atomic<std::uint64_t> searched{0};
  std::atomic<std::uint64_t> hits{0};
  std::string refusal;

 private:
  BackgroundSearch::Outcome& outcome_;
};

// Drops mouse and keyboard input to every window of the application while it is installed;
// Esc pressed in `window`, whichever of its controls has focus, sets `stop`.
class InputBlocker : public QObject {
 public:
  InputBlocker(std::atomic<bool>* stop, const QWidget* window) : stop_(stop), window_(window) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~InputBlocker() override { QCoreApplication::instance()->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
        if (stop_ && window_ && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            InWindow(receiver))
          stop_->store(true, std::memory_order_relaxed);
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::ContextMenu:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TabletPress:
      case QEvent::TabletRelease:
        return true;
      default:
        return false;
    }
  }

 private:
  // A key the user presses reaches the window system's window first (this filter drops it
  // there), a key sent to a widget directly reaches that widget.
  bool InWindow(const QObject* receiver) const {
    if (const auto* widget = qobject_cast<const QWidget*>(receiver))
      return widget == window_ || window_->isAncestorOf(widget);
    if (const auto* handle = qobject_cast<const QWindow*>(receiver))
      return handle == window_->window()->windowHandle();
    return false;
  }

  std::atomic<bool>* stop_;
  const QWidget* window_;
};

// Holds the search's rows as values; asks `stop` before each row.
class HeldRows : public RowSink {
 public:
  HeldRows(FormulaRows& rows, const std::atomic<bool>* stop) : rows_(rows), stop_(stop) {}

  void Clear() override { rows_.clear(); }
  void Add(const FormulaRow& row) override { rows_.Append(row); }
  void AddNoMatches() override { rows_.AppendNoMatches(); }
  bool stopRequested() const override { return stop_ && stop_->load(std::memory_order_relaxed); }

 private:
  FormulaRows& rows_;
  const std::atomic<bool>* stop_;
};

class WaitCursor {
 public:
  WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

BackgroundSearch::Outcome BackgroundSearch::Run(const SlotTable& table,
                                                const SearchParameters& parameters,
                                                const Progress& progress, std::atomic<bool>* stop,
                                                const QWidget* window) {
  Outcome outcome;
  outcome.searchedSlots = table;
  ProgressDisplay display(outcome);
  // Rows are held as values, packed as the search hands them (about 40 bytes a hit).
  FormulaRows rows(RowFormat(table, parameters.slotCount));
  HeldRows list(rows, stop);

  WaitCursor waitCursor;
  InputBlocker blocker(stop, window);
  QEventLoop loop;
  QTimer timer;
  timer.setInterval(100);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (progress)
      progress(display.searched.load(std::memory_order_relaxed),
               display.hits.load(std::memory_order_relaxed));
  });

  std::atomic<bool> finished{false};
  std::thread worker([&] {
    try {
      RunSearch(outcome.searchedSlots, parameters, list, display);
      if (const std::string& why = display.refusal; !why.empty()) {
        outcome.error = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0]))) +
                        why.substr(1) + ".";
      }
    } catch (const std::bad_alloc&) {
      rows.clear();
      outcome.error = "There is not enough memory to list all the formulas of this search.";
    } catch (const std::exception& failure) {
      rows.clear();
      outcome.error = failure.what();
    }
    outcome.rows = std::move(rows);
    finished.store(true);
    QMetaObject::invokeMethod(
        &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });

  if (!finished.load()) {
    timer.start();
    loop.exec();
    timer.stop();
  }
  worker.join();
  return outcome;
}

}  // namespace formivex
