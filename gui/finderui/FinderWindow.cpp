#include "finderui/FinderWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "elements/CatalogueLocation.h"
#include "elements/CatalogueReader.h"
#include "finder/CandidateOutput.h"
#include "finder/PeakList.h"
#include "finder/PeakQueries.h"
#include "finderui/BackgroundRelease.h"
#include "finderui/BatchRunner.h"
#include "finderui/CandidateColumnChooser.h"
#include "finderui/CandidateDetailsPanel.h"
#include "finderui/CandidateTableModel.h"
#include "finderui/QueryPanel.h"
#include "finderui/SpectraFile.h"
#include "finderui/SpectraFileOpener.h"
#include "finderui/SpectraListPanel.h"
#include "finderui/SpectrumListModel.h"
#include "finderui/WhyNotPanel.h"
#include "listdialog/TableToPrint.h"
#include "report/QuotedField.h"
#include "scoring/ClusterInSpectrum.h"
#include "scoring/ElementHints.h"
#include "spectra/SpectrumQuery.h"
#include "uikit/ListingFile.h"
#include "uikit/UserPrompts.h"

namespace formivex {
namespace {

const QString kTitle = QStringLiteral("Formivex Finder");
const QString kPeakListFilter = QStringLiteral("Peak lists (*.csv *.tsv *.txt);;All files (*)");
const QString kSpectraFilter = QStringLiteral("Spectra (*.mgf *.msp *.ms *.txt);;All files (*)");

// What a query's measured cluster says of its elements, in the command line's words: the
// hints as a sentence, then a warning for each hinted element the box lacks.
QString HintsNote(const std::vector<IsotopePeak>& cluster, const ElementBox& box) {
  if (cluster.empty()) return {};
  const ElementHints hints = ReadElementHints(cluster);
  QStringList lines;
  if (const std::string said = HintSentence(hints); !said.empty()) {
    QString sentence = QString::fromStdString(said) + u'.';
    sentence[0] = sentence[0].toUpper();
    lines << sentence;
  }
  for (const std::string& warning : HintWarnings(hints, box))
    lines << QStringLiteral("Warning: ") + QString::fromStdString(warning) + u'.';
  return lines.join(u'\n');
}

// Peak lists larger than this are refused before they are read into memory.
constexpr qint64 kLargestPeakList = 512LL * 1024 * 1024;

// The search of a query as `formivex-cli find` runs it: every candidate kept, by |ppm|, for the
// scorer to order and cut.
std::shared_ptr<const FormulaFinder> SearchFinder(FinderQuery& query) {
  FindSettings settings = query.settings;
  settings.limit.reset();
  settings.sort = SortKey::AbsPpm;
  return std::make_shared<const FormulaFinder>(std::move(query.box), settings);
}

const QueryEvidence& EvidenceOf(const std::vector<QueryEvidence>& evidence, std::size_t query) {
  static const QueryEvidence kNone;
  if (evidence.size() == 1) return evidence.front();
  return query < evidence.size() ? evidence[query] : kNone;
}

// The score columns `find` writes for this evidence.
CandidateColumns ColumnsOf(const std::vector<QueryEvidence>& evidence) {
  CandidateColumns columns{.score = true};
  for (const QueryEvidence& e : evidence) {
    columns.isotope = columns.isotope || !e.cluster.empty();
    columns.fragments = columns.fragments || e.fragmentsGiven;
  }
  return columns;
}

}  // namespace

FinderWindow::FinderWindow(ElementChooser chooser, QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(kTitle);
  setObjectName(QStringLiteral("FinderWindow"));
  setAcceptDrops(true);
  loadCatalogue();
  scorer_ = std::make_shared<const QueryScorer>(*elements_, ScoreModel{},
                                                IsotopeScoreSettings{.resolution = Resolution{}});

  panel_ = new QueryPanel(std::move(chooser), this);
  auto* panelScroll = new QScrollArea(this);
  panelScroll->setWidget(panel_);
  panelScroll->setWidgetResizable(true);
  panelScroll->setFrameShape(QFrame::NoFrame);
  connect(panel_, &QueryPanel::searchRequested, this, [this] { runSearch(); });

  model_ = new CandidateTableModel(this);
  proxy_ = new QSortFilterProxyModel(this);
  proxy_->setSourceModel(model_);
  proxy_->setSortRole(CandidateTableModel::SortRole);
  proxy_->setFilterKeyColumn(CandidateTableModel::Formula);
  proxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);
  resultsView_ = new QTableView(this);
  resultsView_->setObjectName(QStringLiteral("candidateTable"));
  resultsView_->setModel(proxy_);
  resultsView_->setSortingEnabled(true);
  resultsView_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  proxy_->sort(-1);
  resultsView_->setSelectionBehavior(QAbstractItemView::SelectRows);
  resultsView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  resultsView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  resultsView_->verticalHeader()->hide();
  resultsView_->verticalHeader()->setDefaultSectionSize(resultsView_->fontMetrics().height() + 6);
  resultsView_->setWordWrap(false);
  connect(resultsView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &FinderWindow::showSelectedDetails);
  columns_ = new CandidateColumnChooser(resultsView_);

  filterEdit_ = new QLineEdit(this);
  filterEdit_->setObjectName(QStringLiteral("formulaFilter"));
  filterEdit_->setPlaceholderText(QStringLiteral("Filter by formula, e.g. N4"));
  filterEdit_->setClearButtonEnabled(true);
  connect(filterEdit_, &QLineEdit::textChanged, proxy_,
          &QSortFilterProxyModel::setFilterFixedString);

  auto* results = new QWidget(this);
  auto* resultsLayout = new QVBoxLayout(results);
  resultsLayout->setContentsMargins(0, 0, 0, 0);
  auto* filterLabel = new QLabel(QStringLiteral("F&ilter:"), results);
  filterLabel->setBuddy(filterEdit_);
  auto* filterRow = new QHBoxLayout;
  filterRow->addWidget(filterLabel);
  filterRow->addWidget(filterEdit_, 1);
  resultsLayout->addLayout(filterRow);
  resultsLayout->addWidget(resultsView_, 1);
  whyNot_ = new WhyNotPanel(elements_, results);
  resultsLayout->addWidget(whyNot_);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->addWidget(panelScroll);
  splitter->addWidget(results);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  setCentralWidget(splitter);

  details_ = new CandidateDetailsPanel(isotopes_, this);
  connect(details_, &CandidateDetailsPanel::measuredPeaksChanged, this,
          &FinderWindow::scoreCandidates);
  detailsDock_ = new QDockWidget(QStringLiteral("Details"), this);
  detailsDock_->setObjectName(QStringLiteral("detailsDock"));
  detailsDock_->setWidget(details_);
  addDockWidget(Qt::RightDockWidgetArea, detailsDock_);

  spectra_ = new SpectraListPanel(this);
  connect(spectra_, &SpectraListPanel::spectrumChosen, this, &FinderWindow::runSpectrum);
  connect(spectra_, &SpectraListPanel::runAllRequested, this, &FinderWindow::runAllSpectra);
  spectraDock_ = new QDockWidget(QStringLiteral("Spectra"), this);
  spectraDock_->setObjectName(QStringLiteral("spectraDock"));
  spectraDock_->setWidget(spectra_);
  addDockWidget(Qt::LeftDockWidgetArea, spectraDock_);
  spectraDock_->hide();

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("finderStatus"));
  progress_ = new QProgressBar(this);
  progress_->setVisible(false);
  cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancelButton_->setVisible(false);
  connect(cancelButton_, &QPushButton::clicked, this, &FinderWindow::cancelRun);
  statusBar()->addWidget(status_, 1);
  statusBar()->addPermanentWidget(progress_);
  statusBar()->addPermanentWidget(cancelButton_);

  runner_ = new BatchRunner(this);
  connect(runner_, &BatchRunner::progress, this, [this](int done, int total) {
    progress_->setMaximum(total);
    progress_->setValue(done);
  });
  opener_ = new SpectraFileOpener(this);
  connect(runner_, &BatchRunner::finished, this, &FinderWindow::takeRunResults);
  connect(runner_, &BatchRunner::cancelled, this,
          [this] { endRun(QStringLiteral("Search cancelled.")); });
  connect(runner_, &BatchRunner::failed, this,
          [this](const QString& reason) { endRun(QStringLiteral("Search failed: ") + reason); });

  createActions();
  panel_->showInputs(store_.load());
  if (!catalogueError_.isEmpty()) status_->setText(catalogueError_);
  resize(1200, 720);
  // The table takes the room: the query panel at its width, the dock narrow.
  splitter->setSizes({panel_->sizeHint().width(), 1200});
  resizeDocks({detailsDock_}, {380}, Qt::Horizontal);
  restoreGeometry(store_.geometry());
  restoreState(store_.windowState());
  panel_->mzEdit()->setFocus();
}

// Closing after a large run must not wait for its results to be freed.
FinderWindow::~FinderWindow() {
  opener_->cancel();
  model_->releaseRows();
  spectra_->model()->releaseRecords();
  ReleaseInBackground(std::move(lastResults_), std::move(lastQueries_), std::move(lastEvidence_),
                      std::move(runningEvidence_));
}

void FinderWindow::loadCatalogue() {
  std::vector<CatalogueEntry> entries;
  const auto path = LocateCatalogue(QCoreApplication::applicationDirPath().toStdString());
  if (!path) {
    catalogueError_ = QStringLiteral("No element catalogue (elements.txt) was found.");
  } else {
    CatalogueEntries read = ReadCatalogueEntries(*path);
    if (read.entries.empty())
      catalogueError_ = QString::fromStdString(
          read.error.empty() ? "The element catalogue is empty." : read.error);
    entries = std::move(read.entries);
  }
  isotopes_ = std::make_shared<const IsotopeTable>(entries);
  elements_ = std::make_shared<const ElementTable>(std::move(entries));
}

void FinderWindow::createActions() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  QAction* open =
      file->addAction(QStringLiteral("&Open peak list..."), this, &FinderWindow::choosePeakList);
  open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  QAction* openSpectra =
      file->addAction(QStringLiteral("Open &spectra..."), this, &FinderWindow::chooseSpectra);
  openSpectra->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
  QAction* exportAction =
      file->addAction(QStringLiteral("&Export..."), this, &FinderWindow::exportCandidates);
  exportAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  QAction* print =
      file->addAction(QStringLiteral("&Print..."), this, &FinderWindow::printCandidates);
  print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  file->addSeparator();
  QAction* close = file->addAction(QStringLiteral("&Close"), this, &QWidget::close);
  close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  QAction* copy =
      edit->addAction(QStringLiteral("&Copy rows"), this, &FinderWindow::copySelectedRows);
  copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  QAction* copyAll =
      edit->addAction(QStringLiteral("Copy &all rows"), this, &FinderWindow::copyAllRows);
  copyAll->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  QAction* paste = edit->addAction(QStringLiteral("&Paste measured peaks"), details_,
                                   &CandidateDetailsPanel::pastePeaks);
  paste->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));

  QMenu* search = menuBar()->addMenu(QStringLiteral("&Search"));
  search->addAction(QStringLiteral("&Find"), this, [this] { runSearch(); });
  search->addAction(QStringLiteral("Run &all spectra"), this, &FinderWindow::runAllSpectra);
  search->addAction(QStringLiteral("&Cancel"), this, &FinderWindow::cancelRun);

  QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
  view->addAction(detailsDock_->toggleViewAction());
  view->addAction(spectraDock_->toggleViewAction());
}

bool FinderWindow::running() const { return runner_->running(); }

bool FinderWindow::runSearch() {
  if (running()) {
    status_->setText(QStringLiteral("A search is running; cancel it first."));
    return false;
  }
  const FinderInputs inputs = panel_->inputs();
  std::optional<FinderQuery> read = readPanel(inputs, true);
  if (!read) return false;
  store_.save(inputs);
  FinderQuery& query = *read;
  auto finder = SearchFinder(query);
  std::vector<FindQuery> queries = {{query.mz, "", std::move(query.adducts)}};
  return startRun(std::move(finder), std::move(queries), {},
                  QStringLiteral("Searching m/z %1...").arg(panel_->mzEdit()->text().trimmed()));
}

void FinderWindow::choosePeakList() {
  if (const std::optional<QString> path =
          UserPrompts::Current().openFileName(this, kPeakListFilter))
    openPeakList(*path);
}

std::optional<FinderQuery> FinderWindow::readPanel(const FinderInputs& inputs, bool requireMz) {
  FinderInputsRead read = ReadFinderInputs(inputs, *elements_, requireMz);
  panel_->showFaults(read.faults);
  if (!read.query) status_->setText(QStringLiteral("Please correct the marked input."));
  return std::move(read.query);
}

bool FinderWindow::openPeakList(const QString& path) {
  auto report = [this](const QString& text) {
    UserPrompts::Current().message(this, kTitle, text, QMessageBox::Warning, QMessageBox::Ok);
    status_->setText(text);
    return false;
  };
  if (running()) return report(QStringLiteral("A search is running; cancel it first."));
  const FinderInputs inputs = panel_->inputs();
  std::optional<FinderQuery> panelQuery = readPanel(inputs, false);
  if (!panelQuery) return false;
  QFile file(path);
  const QString name = QDir::toNativeSeparators(path);
  if (QFileInfo(path).isDir()) return report(QStringLiteral("Cannot read %1: a folder.").arg(name));
  if (!file.open(QIODevice::ReadOnly))
    return report(QStringLiteral("Cannot read %1: %2.").arg(name, file.errorString()));
  if (file.size() > kLargestPeakList)
    return report(QStringLiteral("Cannot read %1: larger than 512 MB.").arg(name));
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    return report(QStringLiteral("Cannot read %1: %2.").arg(name, file.errorString()));
  const PeakListRead peaks =
      ParsePeakList(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!peaks.error.empty())
    return report(QStringLiteral("%1: %2").arg(name, QString::fromStdString(peaks.error)));
  PeakQueries queries = QueriesOfPeaks(peaks.peaks, panelQuery->adducts, *elements_);
  if (!queries.error.empty())
    return report(QStringLiteral("%1: %2").arg(name, QString::fromStdString(queries.error)));
  store_.save(inputs);
  auto finder = SearchFinder(*panelQuery);
  const QString what = QStringLiteral("Searching %1 peaks of %2...")
                           .arg(queries.queries.size())
                           .arg(QFileInfo(path).fileName());
  return startRun(std::move(finder), std::move(queries.queries), {}, what);
}

void FinderWindow::chooseSpectra() {
  if (const std::optional<QString> path = UserPrompts::Current().openFileName(this, kSpectraFilter))
    openSpectra(*path);
}

bool FinderWindow::openSpectra(const QString& path) {
  std::optional<SpectraFile> read = opener_->open(path);
  if (!read) {
    status_->setText(QStringLiteral("Reading %1 was cancelled.").arg(QFileInfo(path).fileName()));
    return false;
  }
  return listSpectra(path, std::move(*read));
}

bool FinderWindow::listSpectra(const QString& path, SpectraFile read) {
  if (!read.error.isEmpty()) {
    UserPrompts::Current().message(this, kTitle, read.error, QMessageBox::Warning, QMessageBox::Ok);
    status_->setText(read.error.section(u'\n', 0, 0));
    return false;
  }
  const std::size_t count = read.records.size(), skipped = read.skipped;
  const QString name = QFileInfo(path).fileName();
  pendingSpectrum_.reset();  // its row would name a spectrum of the new file
  spectra_->showFile(name, std::move(read));
  spectraDock_->show();
  spectraDock_->raise();
  status_->setText(QStringLiteral("%1 spectr%2 read from %3%4; choose one, or Run all.")
                       .arg(count)
                       .arg(count == 1 ? "um" : "a")
                       .arg(name)
                       .arg(skipped ? QStringLiteral(", %1 skipped (see the messages)").arg(skipped)
                                    : QString()));
  return true;
}

bool FinderWindow::runSpectrum(int row) {
  const std::vector<SpectrumRecord>& records = spectra_->model()->records();
  if (row < 0 || static_cast<std::size_t>(row) >= records.size()) return false;
  const SpectrumRecord& record = records[static_cast<std::size_t>(row)];
  if (running() && runningQueries_ == 1) {
    // Stepping through the list: the newest choice wins, the running search of one query stops
    // and this one follows it. A longer run (Run all, a peak list) is never dropped by a click.
    cancelRun();
    pendingSpectrum_ = row;
    status_->setText(QStringLiteral("Stopping the running search for %1...")
                         .arg(QString::fromStdString(ShownText(record.label))));
    return true;
  }
  if (record.precursorMz && !running())
    panel_->mzEdit()->setText(QString::fromStdString(MeasuredMzText(*record.precursorMz)));
  return runSpectra(
      {row},
      QStringLiteral("Searching %1...").arg(QString::fromStdString(ShownText(record.label))));
}

bool FinderWindow::runAllSpectra() {
  std::vector<int> rows(spectra_->model()->records().size());
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int>(i);
  if (rows.empty()) {
    status_->setText(QStringLiteral("Open a spectrum file first (File > Open spectra...)."));
    return false;
  }
  return runSpectra(
      rows,
      QStringLiteral("Annotating %1 spectra of %2...").arg(rows.size()).arg(spectra_->fileName()));
}

bool FinderWindow::runSpectra(const std::vector<int>& rows, const QString& what) {
  if (running()) {
    status_->setText(QStringLiteral("A search is running; cancel it first."));
    return false;
  }
  const FinderInputs inputs = panel_->inputs();
  std::optional<FinderQuery> panelQuery = readPanel(inputs, false);
  if (!panelQuery) return false;
  // Each spectrum as `find --input` searches it.
  std::vector<FindQuery> queries;
  std::vector<QueryEvidence> evidence;
  QStringList faults;
  for (const int row : rows) {
    SpectrumRecord record = spectra_->model()->records()[static_cast<std::size_t>(row)];
    SpectrumQuery spectrum = QueryOfSpectrum(record, panelQuery->adducts, *elements_);
    if (!spectrum.error.empty()) {
      faults << QStringLiteral("%1: line %2: ion type: %3")
                    .arg(spectra_->fileName())
                    .arg(record.line)
                    .arg(QString::fromStdString(spectrum.error));
      continue;
    }
    queries.push_back(std::move(spectrum.query));
    evidence.push_back(std::move(spectrum.evidence));
  }
  spectra_->addMessages(faults);
  if (queries.empty()) {
    status_->setText(faults.value(0));
    return false;
  }
  store_.save(inputs);
  auto finder = SearchFinder(*panelQuery);
  // The file's fragment peaks are looked up in one table, as `find --input` looks them up.
  std::shared_ptr<const FragmentSearch> fragments =
      scorer_->ShareFragmentSearch(finder->box(), queries, evidence);
  if (!startRun(std::move(finder), std::move(queries), std::move(evidence), what)) return false;
  runningColumns_ = kSpectrumColumns;
  runningFragments_ = std::move(fragments);
  return true;
}

bool FinderWindow::startRun(std::shared_ptr<const FormulaFinder> finder,
                            std::vector<FindQuery> queries, std::vector<QueryEvidence> evidence,
                            const QString& what) {
  const int total = static_cast<int>(queries.size());
  // Scored on the worker as `find` scores: best first, every candidate, no limit in the window.
  auto shared = std::make_shared<const std::vector<QueryEvidence>>(evidence);
  BatchRunner::FinishQuery finish = [scorer = scorer_, elements = elements_, shared,
                                     tolerance = finder->settings().tolerance](
                                        std::size_t index, const FindQuery& query,
                                        QueryResult& result, const std::atomic<bool>& stop) {
    for (const CandidateList& list : result.lists) {
      if (list.overflowed) return;
    }
    scorer->Score(query, result, EvidenceOf(*shared, index), tolerance, SortKey::Score,
                  std::nullopt, &stop);
  };
  if (!runner_->start(finder, std::move(queries), std::move(finish))) return false;
  runningQueries_ = total;
  runningFinder_ = std::move(finder);
  runningEvidence_ = std::move(evidence);
  progress_->setRange(0, std::max(total, 1));
  progress_->setValue(0);
  progress_->setVisible(true);
  cancelButton_->setVisible(true);
  status_->setText(what);
  return true;
}

void FinderWindow::cancelRun() {
  pendingSpectrum_.reset();
  runner_->cancel();
}

void FinderWindow::endRun(const QString& message) {
  progress_->setVisible(false);
  cancelButton_->setVisible(false);
  runningFinder_.reset();
  runningEvidence_.clear();
  runningColumns_.reset();
  runningFragments_.reset();
  rescoring_ = false;
  runningQueries_ = 0;
  status_->setText(message);
  emit runEnded();
  if (const std::optional<int> row = std::exchange(pendingSpectrum_, std::nullopt))
    QTimer::singleShot(0, this, [this, row = *row] { runSpectrum(row); });
}

void FinderWindow::takeRunResults() {
  lastQueries_ = runner_->queries();
  lastResults_ = runner_->results();
  lastFinder_ = runningFinder_;
  lastEvidence_ = std::move(runningEvidence_);
  lastFragments_ = runningFragments_;
  lastColumns_ = runningColumns_.value_or(ColumnsOf(lastEvidence_));
  // A new search ties the peaks box to its query; scoring with the peaks keeps them.
  if (!rescoring_) {
    QStringList key;
    for (const FindQuery& query : lastQueries_) {
      key << QString::fromStdString(MeasuredMzText(query.mz) + ' ' + query.label);
      for (const Adduct& adduct : query.adducts) key << QString::fromStdString(adduct.text);
    }
    details_->setQuery(key.join(u'\n'),
                       lastQueries_.size() == 1
                           ? QStringLiteral("m/z ") + key.first().trimmed()
                           : QStringLiteral("%1 queries").arg(lastQueries_.size()));
  }
  showResults();
  resultsView_->resizeColumnsToContents();
  std::size_t count = 0;
  for (const QueryResult& result : lastResults_) {
    for (const CandidateList& list : result.lists) count += list.candidates.size();
  }
  endRun(QStringLiteral("%1 candidate%2 for %3 quer%4.")
             .arg(count)
             .arg(count == 1 ? "" : "s")
             .arg(lastQueries_.size())
             .arg(lastQueries_.size() == 1 ? "y" : "ies"));
}

void FinderWindow::showResults() {
  std::vector<CandidateRow> rows;
  for (std::size_t q = 0; q < lastResults_.size() && q < lastQueries_.size(); ++q) {
    const QString queryText = lastQueries_[q].label.empty()
                                  ? QString::fromStdString(MeasuredMzText(lastQueries_[q].mz))
                                  : QString::fromStdString(lastQueries_[q].label);
    const std::size_t clusterPeaks = clusterOf(q).size();
    for (const CandidateList& list : lastResults_[q].lists) {
      for (const Candidate& candidate : list.candidates)
        rows.push_back({q, queryText, candidate, clusterPeaks});
    }
  }
  model_->setRows(std::move(rows));
  columns_->setQueryCount(lastQueries_.size());
  selectBest();
}

void FinderWindow::selectBest() {
  const std::vector<CandidateRow>& rows = model_->rows();
  if (rows.empty()) {
    details_->showCandidate(std::nullopt);
    return;
  }
  // Best: the highest score when scored, else the smallest |ppm|; the first of equals.
  std::size_t best = 0;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const Candidate& a = rows[i].candidate;
    const Candidate& b = rows[best].candidate;
    const bool better = (a.score || b.score)
                            ? a.score.value_or(-HUGE_VAL) > b.score.value_or(-HUGE_VAL)
                            : std::abs(a.ppm) < std::abs(b.ppm);
    if (better) best = i;
  }
  QModelIndex shown = proxy_->mapFromSource(model_->index(static_cast<int>(best), 0));
  if (!shown.isValid()) shown = proxy_->index(0, 0);
  if (!shown.isValid()) return;
  resultsView_->selectionModel()->setCurrentIndex(
      shown, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  resultsView_->scrollTo(shown);
  showSelectedDetails();
}

void FinderWindow::showSelectedDetails() {
  const QModelIndex current = proxy_->mapToSource(resultsView_->currentIndex());
  if (!current.isValid()) {
    details_->showCandidate(std::nullopt);
    return;
  }
  const CandidateRow& row = model_->rows()[static_cast<std::size_t>(current.row())];
  details_->showCandidate(row, row.query < lastQueries_.size() ? lastQueries_[row.query].mz : 0.0,
                          EvidenceOf(lastEvidence_, row.query).fragments);
  if (row.query >= lastQueries_.size() || row.query >= lastResults_.size() || !lastFinder_) return;
  whyNot_->setQuery(lastFinder_, &lastQueries_[row.query], &lastResults_[row.query]);
  const std::vector<IsotopePeak> cluster = clusterOf(row.query);
  const std::string& said = lastResults_[row.query].clusterWarning;
  details_->showClusterWarning(
      said.empty() ? QString() : QStringLiteral("Warning: ") + QString::fromStdString(said) + u'.');
  QString note = HintsNote(cluster, lastFinder_->box());
  // The partner ions the scorer found for the selected row's reading.
  for (const CandidateList& list : lastResults_[row.query].lists) {
    if (list.adduct.text != row.candidate.adduct || list.partnerIons.empty()) continue;
    QString sentence = QString::fromStdString(list.partnerIons);
    sentence[0] = sentence[0].toUpper();
    note += (note.isEmpty() ? QString() : QStringLiteral("\n")) + sentence + u'.';
  }
  details_->showElementHints(note);
}

std::vector<IsotopePeak> FinderWindow::clusterOf(std::size_t query) const {
  const std::vector<IsotopePeak>& given = EvidenceOf(lastEvidence_, query).cluster;
  if (query >= lastQueries_.size() || !lastFinder_) return given;
  return IsotopeClusterAt(given, lastQueries_[query].mz, lastFinder_->settings().tolerance,
                          ClusterCharge(lastQueries_[query]));
}

bool FinderWindow::scoreCandidates(const std::vector<IsotopePeak>& measured) {
  if (running()) {
    status_->setText(QStringLiteral("A search is running; cancel it first."));
    return false;
  }
  if (lastQueries_.empty() || !lastFinder_) {
    status_->setText(QStringLiteral("Search first, then score the candidates."));
    return false;
  }
  std::vector<QueryEvidence> evidence = lastEvidence_;
  if (evidence.empty()) evidence.emplace_back();
  for (QueryEvidence& e : evidence) e.cluster = measured;
  if (!startRun(lastFinder_, lastQueries_, std::move(evidence),
                QStringLiteral("Scoring against %1 measured peaks...").arg(measured.size())))
    return false;
  rescoring_ = true;
  runningFragments_ = lastFragments_;  // the evidence points into it
  return true;
}

std::vector<int> FinderWindow::shownRows(bool selectedOnly) const {
  std::vector<int> rows;
  for (int row = 0; row < proxy_->rowCount(); ++row) {
    const QModelIndex index = proxy_->index(row, 0);
    if (selectedOnly && !resultsView_->selectionModel()->isRowSelected(row, {})) continue;
    rows.push_back(proxy_->mapToSource(index).row());
  }
  return rows;
}

void FinderWindow::copySelectedRows() {
  const std::vector<int> rows = shownRows(true);
  if (rows.empty()) return;
  QApplication::clipboard()->setText(model_->tabSeparatedText(rows));
  status_->setText(
      QStringLiteral("%1 row%2 copied.").arg(rows.size()).arg(rows.size() == 1 ? "" : "s"));
}

void FinderWindow::copyAllRows() {
  const std::vector<int> rows = shownRows(false);
  QApplication::clipboard()->setText(model_->tabSeparatedText(rows));
  status_->setText(
      QStringLiteral("%1 row%2 copied.").arg(rows.size()).arg(rows.size() == 1 ? "" : "s"));
}

void FinderWindow::exportCandidates() {
  if (lastQueries_.empty()) {
    UserPrompts::Current().message(this, kTitle,
                                   QStringLiteral("There are no candidates to export yet."),
                                   QMessageBox::Information, QMessageBox::Ok);
    return;
  }
  const std::optional<QString> path = UserPrompts::Current().saveFileName(
      this, QStringLiteral("candidates.csv"),
      QStringLiteral("CSV (*.csv);;Tab-separated (*.tsv *.txt);;JSON (*.json)"),
      QStringLiteral("csv"));
  if (!path) return;
  const QString suffix = QFileInfo(*path).suffix().toLower();
  const CandidateFormat format = suffix == u"json"                        ? CandidateFormat::Json
                                 : (suffix == u"tsv" || suffix == u"txt") ? CandidateFormat::Tsv
                                                                          : CandidateFormat::Csv;
  // What `formivex-cli find` writes for these queries and evidence.
  std::string text = CandidateTextHead(format, lastColumns_);
  for (std::size_t q = 0; q < lastQueries_.size() && q < lastResults_.size(); ++q)
    AppendQueryText(text, q, lastQueries_[q], lastResults_[q], format, lastColumns_);
  text += CandidateTextTail(format, std::min(lastQueries_.size(), lastResults_.size()));
  if (SaveListingFile(this, *path, text))
    status_->setText(
        QStringLiteral("Candidates written to %1.").arg(QDir::toNativeSeparators(*path)));
}

void FinderWindow::printCandidates() {
  const PrintOptions options = LoadPrintOptions(PrintOptionsReader::Printer);
  const auto table = [&] { return TableToPrint(*resultsView_, nullptr, options.resizeColumns); };
  if (!printer_.print(this, options, table, kTitle) && !printer_.failureText().isEmpty()) {
    UserPrompts::Current().message(this, kTitle, printer_.failureText(), QMessageBox::Warning,
                                   QMessageBox::Ok);
  }
}

void FinderWindow::saveState() {
  store_.save(panel_->inputs());
  store_.saveLayout(saveGeometry(), QMainWindow::saveState());
  store_.sync();
}

void FinderWindow::closeEvent(QCloseEvent* event) {
  runner_->cancel();
  opener_->cancel();
  saveState();
  QMainWindow::closeEvent(event);
}

void FinderWindow::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* mime = event->mimeData();
  if (mime->hasUrls() && !mime->urls().isEmpty() && mime->urls().first().isLocalFile())
    event->acceptProposedAction();
}

void FinderWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.first().isLocalFile()) return;
  event->acceptProposedAction();
  const QString path = urls.first().toLocalFile();
  // A spectrum file is told by its content; anything else is taken for a peak list.
  std::optional<SpectraFile> spectra = opener_->open(path);
  if (!spectra)
    status_->setText(QStringLiteral("Reading %1 was cancelled.").arg(QFileInfo(path).fileName()));
  else if (spectra->unknownFormat)
    openPeakList(path);
  else
    listSpectra(path, std::move(*spectra));
}

}  // namespace formivex
