#pragma once

#include <QMainWindow>
#include <memory>
#include <optional>
#include <vector>

#include "chemistry/ElementTable.h"
#include "finder/CandidateOutput.h"
#include "finder/FormulaFinder.h"
#include "finderui/ElementTableWidget.h"
#include "finderui/FinderInputStore.h"
#include "finderui/FinderRun.h"
#include "finderui/KeptResults.h"
#include "finderui/SpectraFile.h"
#include "isotopes/IsotopePattern.h"
#include "isotopes/IsotopeTable.h"
#include "printing/ListPrinter.h"
#include "scoring/QueryScorer.h"

class QDockWidget;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace formivex {

class BatchRunner;
class SpectraFileOpener;
class CandidateColumnChooser;
class CandidateDetailsPanel;
class CandidateTableModel;
class RunOverviewPanel;
class WhyNotPanel;
class QueryPanel;
class SpectraListPanel;

/// The Formula Finder window ("Formivex Finder"): a query panel, the candidates of the last run
/// in a sortable, filterable table, and a details dock for the selected candidate. Searches and
/// peak lists run through FormulaFinder on worker threads (BatchRunner) with a progress bar and
/// Cancel; every candidate is scored by QueryScorer with the default ScoreModel and listed best
/// first, as `formivex-cli find` does, and export writes exactly what the command line writes;
/// printing uses the list print engine.
/// The query and layout are remembered in section "Finder" of the profile. The window adds no
/// search or chemistry of its own.
class FinderWindow : public QMainWindow {
  Q_OBJECT

 public:
  /// `chooser` asks for an element of the catalogue (the element picker); may be empty.
  explicit FinderWindow(ElementChooser chooser = {}, QWidget* parent = nullptr);
  ~FinderWindow() override;

  /// Reads the panel and, when it reads, searches its m/z in the background; otherwise marks the
  /// faults. False when nothing was started.
  bool runSearch();
  /// Reads a peak list file and searches every peak with the panel's adducts, elements and
  /// filters in the background. A file that cannot be read or a bad line is reported with the
  /// path (and line); nothing runs then. False when nothing was started.
  bool openPeakList(const QString& path);
  /// Asks for a peak list (UserPrompts) and opens it.
  void choosePeakList();
  /// Reads a spectrum file (MGF, MSP, MassBank, SIRIUS .ms, told by its content) into the
  /// spectra list, with the reader's messages; skipped spectra are counted in the status line.
  /// A file that cannot be read or holds no usable spectrum is reported and the list stays as it
  /// was. False then.
  bool openSpectra(const QString& path);
  /// Asks for a spectrum file (UserPrompts) and opens it.
  void chooseSpectra();
  /// Opens a file as a dropped one: a spectrum file (told by its content) is listed, anything
  /// else read as a peak list. False when nothing was listed or started.
  bool openFile(const QString& path);
  /// Searches the listed spectrum of `row` as `find --input` does: its precursor m/z (put in the
  /// panel) under its ion type, else the usual ones of its polarity or the adducts checked, with
  /// its own auto box or the element table (the panel's Spectra choices), scored with its MS/MS
  /// and MS1 peaks.
  /// While the search of one query runs, that one stops and this one follows it (the newest
  /// choice wins); a longer run is kept. False when nothing was started or queued.
  bool runSpectrum(int row);
  /// Searches every listed spectrum so in the background, keeping the best kKeptCandidates of
  /// each spectrum (KeptResults, out of memory); the run overview then holds one row per
  /// spectrum with the pipeline's fit flags, the table the kept candidates of the spectrum
  /// highlighted in the list, which is selected in both. Export and Save write every
  /// spectrum's.
  bool runAllSpectra();
  /// Find, Enter or an edit of the panel: while the panel shows a spectrum's m/z, that spectrum
  /// again with its ion type, MS1 cluster and MS/MS peaks (runSpectrum); else the panel's m/z
  /// (runSearch), scored with the peaks in the details' box when they are this query's.
  bool searchFromPanel();
  /// The spectrum whose query the panel shows, -1 when none.
  int shownSpectrum() const { return shownSpectrum_; }
  /// Stops a running search; its results are dropped.
  void cancelRun();
  bool running() const;

  /// Runs the last run's queries again with `measured` as every query's isotope cluster, so the
  /// scores take its isotope term (in the background; runEnded() when done). Export then carries
  /// the scores as `find --spectrum` writes them. False when nothing was started.
  bool scoreCandidates(const std::vector<IsotopePeak>& measured);

  /// Copies the selected rows (Ctrl+C) or every row the table shows (Ctrl+Shift+C), in display
  /// order, as tab-separated text with a header line.
  void copySelectedRows();
  void copyAllRows();
  /// Asks for a file (UserPrompts) and writes the last run's candidates as CSV, TSV or JSON (by
  /// the extension), all or nothing.
  void exportCandidates();
  /// Prints the table as shown through the list print engine (printer asked through UserPrompts),
  /// the query on every page: m/z or spectrum, tolerance, elements, ion types.
  void printCandidates();
  /// Asks for a file and writes the run overview, one row per searched spectrum, as CSV or TSV
  /// (SpectrumSummaryText).
  void exportOverview();
  /// Asks for a file and writes the kept candidates of every searched spectrum as `find
  /// --input --limit 20` writes them (CSV, TSV or JSON by the extension).
  void exportKeptCandidates();
  /// The lines printed under the title of every page: the query of the run shown.
  QStringList printedQuery() const;
  /// Replaces the element table by the command line's `--elements auto` box for the cluster of
  /// the spectrum shown (or the peaks in the details' box): the default box plus each hinted
  /// element up to its largest count. False, with a status, when there is no cluster.
  bool applyAutoElements();
  /// Adds each element the shown query's cluster hints and the box lacks, up to its largest
  /// count, and searches again. False when there is nothing to add.
  bool addHintedElements();
  /// Opens the user's guide (UserGuide).
  void openUserGuide();

  /// The memory a run may make the window hold before it asks whether to start (UserPrompts);
  /// 0, the first value: what the computer has free when the run starts.
  void setMemoryLimit(std::size_t bytes) { memoryLimit_ = bytes; }

  QueryPanel* queryPanel() const { return panel_; }
  QTableView* resultsView() const { return resultsView_; }
  CandidateTableModel* candidates() const { return model_; }
  QSortFilterProxyModel* shownCandidates() const { return proxy_; }
  QLineEdit* filterEdit() const { return filterEdit_; }
  CandidateColumnChooser* columnChooser() const { return columns_; }
  WhyNotPanel* whyNotPanel() const { return whyNot_; }
  CandidateDetailsPanel* detailsPanel() const { return details_; }
  QDockWidget* detailsDock() const { return detailsDock_; }
  SpectraListPanel* spectraPanel() const { return spectra_; }
  RunOverviewPanel* overviewPanel() const { return overview_; }
  const KeptResults& keptResults() const { return *kept_; }
  /// The status of the last start: said when the last session ended abnormally, else empty.
  QString abnormalEndNote() const { return abnormalEnd_; }
  QDockWidget* spectraDock() const { return spectraDock_; }
  QProgressBar* progressBar() const { return progress_; }
  QPushButton* cancelButton() const { return cancelButton_; }
  QLabel* statusLabel() const { return status_; }
  ListPrinter& printer() { return printer_; }
  const ElementTable& elements() const { return *elements_; }

 signals:
  /// A run ended: finished, cancelled or failed.
  void runEnded();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void createActions();
  /// Reads the panel as `find` reads its command line (`requireMz` false: the m/z field is left
  /// unread, for peak lists and spectra); faults are marked and nullopt returned.
  std::optional<FinderQuery> readPanel(const FinderInputs& inputs, bool requireMz);
  void loadCatalogue();
  /// A run of `query`'s box and settings as `find` runs it, best first by score, `limit`
  /// candidates kept per query (nothing: all).
  FinderRun newRun(const FinderQuery& query, std::optional<std::size_t> limit) const;
  /// Hands `inputs` to the runner under `run`'s request; `what` goes to the status line. A run
  /// that may hold more than the memory limit asks first; false when not started.
  bool startRun(FinderRun run, std::vector<QueryInput> inputs, const QString& what);
  bool listSpectra(const QString& path, SpectraFile read);
  bool runSpectra(const std::vector<int>& rows, const QString& what);
  void takeRunResults();
  void showResults();
  void endRun(const QString& message);
  void selectBest();
  void showSelectedDetails();
  /// The search of the box the last run's `query` was searched with: its own with auto
  /// elements, else the run's.
  std::shared_ptr<const FormulaFinder> finderOf(std::size_t query) const;
  /// What the last run of spectra says of its ion types and elements, for the status line.
  QString spectraRunNote() const;
  std::vector<int> shownRows(bool selectedOnly) const;
  void saveState();
  /// The key the details' peaks box ties its peaks to, for `queries`.
  static QString QueryKey(const std::vector<FindQuery>& queries);
  /// The run overview, the kept candidates and the shown spectrum from the finished run.
  void takeSpectraResults();
  void showRowMenu(const QPoint& at);
  /// After a change of the filter: when it hides every candidate, says so and clears Details.
  void checkFilter();
  /// Says so when the last session ended while running, and offers the default box.
  void checkLastSession();

  std::shared_ptr<const ElementTable> elements_;
  std::shared_ptr<const IsotopeTable> isotopes_;
  QString catalogueError_;
  FinderInputStore store_;
  std::shared_ptr<const QueryScorer> scorer_;
  std::optional<FinderRun> running_;  ///< the run in the background, none when idle
  FinderRun last_;                    ///< the last run that finished
  /// The search of the last auto-element box asked for by finderOf(), with its ranges.
  mutable std::string queryFinderRanges_;
  mutable std::shared_ptr<const FormulaFinder> queryFinder_;
  int shownSpectrum_ = -1;
  std::size_t memoryLimit_ = 0;
  std::shared_ptr<KeptResults> kept_ = std::make_shared<KeptResults>();
  /// The ranking the details and the "why not" panel show, kept alive while they do.
  std::shared_ptr<const QueryResult> shownResult_;
  QString abnormalEnd_;
  std::optional<int> pendingSpectrum_;  ///< chosen while a one-query run stopped; runs next
  ListPrinter printer_;

  QueryPanel* panel_ = nullptr;
  QLineEdit* filterEdit_ = nullptr;
  CandidateColumnChooser* columns_ = nullptr;
  WhyNotPanel* whyNot_ = nullptr;
  QTableView* resultsView_ = nullptr;
  CandidateTableModel* model_ = nullptr;
  QSortFilterProxyModel* proxy_ = nullptr;
  CandidateDetailsPanel* details_ = nullptr;
  QDockWidget* detailsDock_ = nullptr;
  SpectraListPanel* spectra_ = nullptr;
  RunOverviewPanel* overview_ = nullptr;
  QDockWidget* spectraDock_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QLabel* status_ = nullptr;
  BatchRunner* runner_ = nullptr;
  SpectraFileOpener* opener_ = nullptr;  ///< reads spectrum files off the main thread
};

}  // namespace formivex
