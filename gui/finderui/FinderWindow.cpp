#include "finderui/FinderWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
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
#include <QMenu>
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
#include <thread>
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
#include "finderui/RunMemory.h"
#include "finderui/RunOverviewModel.h"
#include "finderui/RunOverviewPanel.h"
#include "finderui/SpectraFile.h"
#include "finderui/SpectraFileOpener.h"
#include "finderui/SpectraListPanel.h"
#include "finderui/SpectrumListModel.h"
#include "finderui/UserGuide.h"
#include "finderui/WhyNotPanel.h"
#include "listdialog/TableToPrint.h"
#include "pipeline/SpectrumQuery.h"
#include "scoring/ElementHints.h"
#include "scoring/RunSummary.h"
#include "text/QuotedField.h"
#include "text/StrictNumber.h"
#include "uikit/ListingFile.h"
#include "uikit/RowSelection.h"
#include "uikit/UserPrompts.h"

namespace formivex {
namespace {

const QString kTitle = QStringLiteral("Formivex Finder");
// The box of a first start and the base of every auto box.
const QString kDefaultRanges = QString::fromLatin1(
    kDefaultElementRanges.data(), static_cast<qsizetype>(kDefaultElementRanges.size()));
// What each spectrum of a run with auto elements searches (AutoElementBoxOf).
const QString kAutoRanges =
    kDefaultRanges + QStringLiteral(
                         " plus each spectrum's hints (Cl0-4 where neither a cluster "
                         "nor a halogen hint tells)");
const QString kPeakListFilter = QStringLiteral("Peak lists (*.csv *.tsv *.txt);;All files (*)");
const QString kSpectraFilter = QStringLiteral(
    "Spectra (*.mgf *.msp *.ms *.txt *.mzML *.mzXML *.mzML.gz *.mzXML.gz);;All files (*)");

// A phrase of the core's ("the isotope cluster suggests Cl1-2") as a sentence of its own.
QString Sentence(const std::string& phrase) {
  QString sentence = QString::fromStdString(phrase) + u'.';
  sentence[0] = sentence[0].toUpper();
  return sentence;
}

// What a query's measured cluster says of its elements (QueryScoring::hints), in the command
// line's words: the hints as a sentence, then a warning for each hinted element the box lacks.
QString HintsNote(const std::optional<ElementHints>& read, const ElementBox& box) {
  if (!read) return {};
  const ElementHints& hints = *read;
  QStringList lines;
  if (const std::string said = HintSentence(hints); !said.empty()) lines << Sentence(said);
  for (const std::string& warning : HintWarnings(hints, box))
    lines << QStringLiteral("Warning: ") + QString::fromStdString(warning) + u'.';
  return lines.join(u'\n');
}

// Finder windows open in this process: the first marks the session as running, the last to
// close ends it.
int gOpenWindows = 0;

QString UnitsText(const Tolerance& tolerance) {
  QStringList parts;
  if (tolerance.ppm > 0) parts << QStringLiteral("%1 ppm").arg(tolerance.ppm);
  if (tolerance.mDa > 0) parts << QStringLiteral("%1 mDa").arg(tolerance.mDa);
  return parts.isEmpty() ? QStringLiteral("0 ppm") : parts.join(QStringLiteral(" + "));
}

// The hinted elements `rows` lack or bound below the hint, each as a row from 0 to its largest
// count, as AutoElementRanges adds them.
std::vector<ElementRowText> MissingHints(const ElementHints& hints,
                                         const std::vector<ElementRowText>& rows) {
  std::vector<ElementRowText> missing;
  for (const ElementHint& hint : hints.elements) {
    const auto same = std::find_if(rows.begin(), rows.end(), [&](const ElementRowText& row) {
      return row.symbol == hint.element;
    });
    const std::optional<double> max =
        same == rows.end() ? std::nullopt : ParseStrictNumber(same->max).value;
    if (!max || *max < hint.maxCount)
      missing.push_back({hint.element, "0", std::to_string(hint.maxCount)});
  }
  return missing;
}

QString RangesText(const std::vector<ElementRowText>& rows) {
  QStringList ranges;
  for (const ElementRowText& row : rows)
    ranges << QString::fromStdString(row.symbol + row.min + '-' + row.max);
  return ranges.join(u' ');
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
  connect(panel_, &QueryPanel::searchRequested, this, [this] { searchFromPanel(); });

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
  SetUpRowTable(*resultsView_, QAbstractItemView::ExtendedSelection);
  connect(resultsView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &FinderWindow::showSelectedDetails);
  resultsView_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(resultsView_, &QWidget::customContextMenuRequested, this, &FinderWindow::showRowMenu);
  // The formula leads and is never cut; the Query column follows it.
  resultsView_->horizontalHeader()->moveSection(CandidateTableModel::Formula, 0);
  resultsView_->horizontalHeader()->setSectionResizeMode(CandidateTableModel::Formula,
                                                         QHeaderView::ResizeToContents);
  columns_ = new CandidateColumnChooser(resultsView_);

  filterEdit_ = new QLineEdit(this);
  filterEdit_->setObjectName(QStringLiteral("formulaFilter"));
  filterEdit_->setPlaceholderText(QStringLiteral("Filter by formula, e.g. N4"));
  filterEdit_->setClearButtonEnabled(true);
  connect(filterEdit_, &QLineEdit::textChanged, this, [this](const QString& text) {
    proxy_->setFilterFixedString(text);
    checkFilter();
  });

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

  overview_ = new RunOverviewPanel(this);
  overview_->setVisible(false);  // until a spectrum file is open
  connect(overview_, &RunOverviewPanel::spectrumChosen, this, &FinderWindow::runSpectrum);
  auto* runAndCandidates = new QSplitter(Qt::Vertical, this);
  runAndCandidates->setObjectName(QStringLiteral("overviewSplitter"));
  runAndCandidates->setChildrenCollapsible(false);
  runAndCandidates->addWidget(overview_);
  runAndCandidates->addWidget(results);
  runAndCandidates->setStretchFactor(0, 2);
  runAndCandidates->setStretchFactor(1, 3);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->setObjectName(QStringLiteral("centralSplitter"));
  splitter->addWidget(panelScroll);
  splitter->addWidget(runAndCandidates);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  setCentralWidget(splitter);

  details_ = new CandidateDetailsPanel(isotopes_, this);
  connect(details_, &CandidateDetailsPanel::measuredPeaksChanged, this,
          &FinderWindow::scoreCandidates);
  connect(details_, &CandidateDetailsPanel::addHintedElementsRequested, this,
          &FinderWindow::addHintedElements);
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
  if (gOpenWindows++ == 0) {
    checkLastSession();
    store_.setSessionRunning(true);
    store_.sync();
  }
}

// Closing after a large run must not wait for its results to be freed.
FinderWindow::~FinderWindow() {
  if (--gOpenWindows == 0) {
    store_.setSessionRunning(false);
    store_.sync();
  }
  opener_->cancel();
  model_->releaseRows();
  spectra_->model()->releaseRecords();
  ReleaseInBackground(std::move(last_), std::move(running_));
}

void FinderWindow::checkLastSession() {
  if (!store_.sessionRunning()) return;
  const FinderInputs inputs = panel_->inputs();
  abnormalEnd_ = QStringLiteral(
                     "The last Finder session ended abnormally (closed by the system?) with the "
                     "elements %1.")
                     .arg(RangesText(inputs.elements));
  const QMessageBox::StandardButton answer = UserPrompts::Current().message(
      this, kTitle,
      abnormalEnd_ + QStringLiteral("\n\nOK: search with the default elements (%1). Cancel: keep "
                                    "the elements of the last session.")
                         .arg(kDefaultRanges),
      QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel);
  if (answer == QMessageBox::Ok) {
    FinderInputs safe = inputs;
    safe.elements = DefaultFinderInputs().elements;
    panel_->showInputs(safe);
    store_.save(safe);
    abnormalEnd_ += QStringLiteral(" The default elements are set.");
  }
  status_->setText(abnormalEnd_);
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
  file->addAction(QStringLiteral("Export run o&verview..."), this, &FinderWindow::exportOverview);
  file->addAction(QStringLiteral("Export &top candidates per spectrum..."), this,
                  &FinderWindow::exportKeptCandidates);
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
  search->addAction(QStringLiteral("&Find"), this, [this] { searchFromPanel(); });
  search->addAction(QStringLiteral("Run &all spectra"), this, &FinderWindow::runAllSpectra);
  search->addAction(QStringLiteral("&Cancel"), this, &FinderWindow::cancelRun);

  QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
  view->addAction(detailsDock_->toggleViewAction());
  view->addAction(spectraDock_->toggleViewAction());

  // The element box from the query's isotope cluster, as `find --elements auto` reads it.
  search->addSeparator();
  search->addAction(QStringLiteral("&Elements auto: from the isotope cluster"), this,
                    &FinderWindow::applyAutoElements);
  search->addAction(QStringLiteral("A&dd the hinted elements, search again"), this,
                    &FinderWindow::addHintedElements);

  QMenu* help = menuBar()->addMenu(QStringLiteral("He&lp"));
  QAction* guide =
      help->addAction(QStringLiteral("&User's guide"), this, &FinderWindow::openUserGuide);
  guide->setShortcut(QKeySequence::HelpContents);
  guide->setShortcutContext(Qt::ApplicationShortcut);
}

void FinderWindow::openUserGuide() {
  if (!UserGuide::open())
    status_->setText(QStringLiteral("The user's guide was not found: ") + UserGuide::searched());
}

QString FinderWindow::QueryKey(const std::vector<FindQuery>& queries) {
  QStringList key;
  for (const FindQuery& query : queries) {
    key << QString::fromStdString(MeasuredMzText(query.mz) + ' ' + query.label);
    for (const Adduct& adduct : query.adducts) key << QString::fromStdString(adduct.text);
  }
  return key.join(u'\n');
}

bool FinderWindow::searchFromPanel() {
  const std::vector<SpectrumRecord>& records = spectra_->model()->records();
  if (shownSpectrum_ >= 0 && static_cast<std::size_t>(shownSpectrum_) < records.size()) {
    const SpectrumRecord& record = records[static_cast<std::size_t>(shownSpectrum_)];
    if (record.precursorMz && panel_->mzEdit()->text().trimmed() ==
                                  QString::fromStdString(MeasuredMzText(*record.precursorMz)))
      return runSpectrum(shownSpectrum_);
  }
  return runSearch();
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
  FinderRun run = newRun(*read, std::nullopt);
  std::vector<QueryInput> queries(1);
  queries.front().query = {read->mz, "", std::move(read->adducts)};
  // Peaks pasted for this query score it.
  if (std::vector<IsotopePeak> peaks = details_->peaksFor(QueryKey({queries.front().query}));
      !peaks.empty()) {
    queries.front().evidence.cluster = std::move(peaks);
    run.evidence = {queries.front().evidence};
    run.withBoxPeaks = true;
  }
  run.columns = ColumnsOf(run.evidence);
  return startRun(std::move(run), std::move(queries),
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
  FinderRun run = newRun(*panelQuery, std::nullopt);
  run.columns = ColumnsOf(run.evidence);
  const QString what = QStringLiteral("Searching %1 peaks of %2...")
                           .arg(queries.queries.size())
                           .arg(QFileInfo(path).fileName());
  std::vector<QueryInput> peakQueries(queries.queries.size());
  for (std::size_t q = 0; q < peakQueries.size(); ++q)
    peakQueries[q].query = std::move(queries.queries[q]);
  return startRun(std::move(run), std::move(peakQueries), what);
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
  // A running search belongs to the file before: its rows would name this file's spectra.
  if (running()) cancelRun();
  pendingSpectrum_.reset();  // its row would name a spectrum of the new file
  overview_->model()->setSpectra(read.records);
  overview_->setVisible(true);
  kept_ = std::make_shared<KeptResults>(count);
  shownSpectrum_ = -1;
  spectra_->showFile(name, std::move(read));
  spectraDock_->show();
  spectraDock_->raise();
  // Room for the overview and the candidates: the list and the query panel narrow, the details
  // as wide as their plots need.
  if (auto* central = qobject_cast<QSplitter*>(centralWidget())) {
    const int panelWidth = std::min(panel_->sizeHint().width(), width() / 4);
    central->setSizes({panelWidth, width()});
  }
  resizeDocks({spectraDock_, detailsDock_}, {width() / 7, width() * 3 / 10}, Qt::Horizontal);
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
  spectra_->highlight(row);
  overview_->highlight(row);
  if (running() && running_ && running_->queryCount == 1) {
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
  // Each spectrum as `find --input` searches it: the file's ion types, else the usual ones of
  // its polarity (or the adducts checked, as --adduct gives them); the run keeps the best of
  // each spectrum, one spectrum is listed whole.
  const std::optional<std::size_t> limit =
      rows.size() > 1 ? std::optional<std::size_t>(kKeptCandidates) : std::nullopt;
  FinderRun run = newRun(*panelQuery, limit);
  if (rows.size() > 1) {
    run.kept = std::make_shared<SpectraRunKeep>();
    run.kept->store = kept_;
  }
  run.request.autoElements = inputs.spectrumElements == SpectrumElements::Auto;
  run.columns = kSpectrumColumns;
  const std::vector<Adduct> given = inputs.spectrumIonTypes == SpectrumIonTypes::Checked
                                        ? panelQuery->adducts
                                        : std::vector<Adduct>{};
  std::vector<QueryInput> queries;
  QStringList faults;
  bool usualPositive = false, usualNegative = false, usualBoth = false;
  for (const int row : rows) {
    SpectrumRecord record = spectra_->model()->records()[static_cast<std::size_t>(row)];
    SpectrumQuery spectrum = QueryOfSpectrum(record, given, *elements_);
    if (!spectrum.error.empty()) {
      faults << QStringLiteral("%1: line %2: ion type: %3")
                    .arg(spectra_->fileName())
                    .arg(record.line)
                    .arg(QString::fromStdString(spectrum.error));
      continue;
    }
    if (spectrum.ionTypesFrom == IonTypesFrom::Usual)
      (spectrum.input.query.adducts.front().charge > 0 ? usualPositive : usualNegative) = true;
    usualBoth = usualBoth || spectrum.ionTypesFrom == IonTypesFrom::BothUsual;
    run.evidence.push_back(spectrum.input.evidence);
    run.spectra.push_back(row);
    if (run.kept) run.kept->retentionTimes.push_back(record.retentionTime);
    queries.push_back(std::move(spectrum.input));
  }
  run.ionTypesNote = UsualIonTypesText(usualPositive, usualNegative, usualBoth);
  if (!run.ionTypesNote.empty() && rows.size() > 1) faults << Sentence(run.ionTypesNote);
  spectra_->addMessages(faults);
  if (queries.empty()) {
    status_->setText(faults.value(0));
    return false;
  }
  store_.save(inputs);
  return startRun(std::move(run), std::move(queries), what);
}

FinderRun FinderWindow::newRun(const FinderQuery& query, std::optional<std::size_t> limit) const {
  // Run as `find` runs: one ranking per query over its ion types, best first.
  FinderRun run;
  run.request.box = query.box;
  run.request.settings = query.settings;
  run.request.model = scorer_->model();
  run.request.settings.sort = SortKey::Score;
  // A query listed whole keeps its best kWholeListCandidates, so that memory stays bounded.
  run.request.settings.limit = limit.value_or(kWholeListCandidates);
  run.request.isotope = scorer_->isotopeSettings();
  run.request.threads = std::clamp(std::thread::hardware_concurrency(), 1U, kRunThreads);
  FinderQuery searched = query;
  run.finder = SearchFinder(searched);
  return run;
}

bool FinderWindow::startRun(FinderRun run, std::vector<QueryInput> inputs, const QString& what) {
  const int total = static_cast<int>(inputs.size());
  run.queryCount = inputs.size();
  std::size_t peaks = 0;
  for (const QueryInput& input : inputs)
    peaks += input.evidence.cluster.size() + input.evidence.fragments.size();
  const std::size_t need = RunMemoryBytes(inputs.size(), run.request.settings.limit, peaks);
  const std::size_t free = memoryLimit_ ? memoryLimit_ : AvailableMemoryBytes();
  if (free > 0 && need > free) {
    constexpr std::size_t kMB = 1000 * 1000;
    const QString said =
        QStringLiteral(
            "This run of %1 quer%2 may hold up to about %3 MB of candidates, more than the %4 MB "
            "free; the system may end the window.")
            .arg(inputs.size())
            .arg(inputs.size() == 1 ? "y" : "ies")
            .arg(need / kMB)
            .arg(free / kMB);
    if (UserPrompts::Current().message(
            this, kTitle,
            said + QStringLiteral(
                       "\n\nOK: run it anyway. Cancel: narrow the tolerance, the elements or "
                       "the queries first."),
            QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
      status_->setText(said + QStringLiteral(" Not started."));
      return false;
    }
  }
  // A run of several spectra keeps each spectrum's best candidates and overview row as they
  // come, so that the window holds the same whatever the length of the run.
  BatchRunner::KeepQuery keep;
  if (run.kept) {
    run.kept->summaries.resize(inputs.size());
    keep = [kept = run.kept, rows = run.spectra](std::size_t q, const FinishedQuery& done) {
      const std::optional<double> rt =
          q < kept->retentionTimes.size() ? kept->retentionTimes[q] : std::nullopt;
      if (q < kept->summaries.size())
        kept->summaries[q] =
            SummarizeQuery(done.input->query, done.result, done.scoring.cluster, done.flags, rt);
      if (q < rows.size()) kept->store->keep(rows[q], done.input->query, done.result);
      for (const CandidateList& list : done.result.lists)
        kept->candidates += std::min(list.candidates.size(), kKeptCandidates);
    };
  }
  if (!runner_->start(elements_, run.request, std::move(inputs), std::move(keep))) return false;
  for (QueryEvidence& e : run.evidence) e.fragmentSearch = nullptr;
  running_ = std::move(run);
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
  running_.reset();
  status_->setText(message);
  emit runEnded();
  if (const std::optional<int> row = std::exchange(pendingSpectrum_, std::nullopt))
    QTimer::singleShot(0, this, [this, row = *row] { runSpectrum(row); });
}

void FinderWindow::takeRunResults() {
  FinderRun run = std::move(*running_);
  run.done = runner_->takeResults();
  if (!run.kept) {
    run.rankings.reserve(run.done.results.size());
    for (QueryResult& result : run.done.results)
      run.rankings.push_back(std::make_shared<const QueryResult>(std::move(result)));
  }
  run.done.results = {};
  const bool rescoring = run.rescoring;
  last_ = std::move(run);
  const std::vector<FindQuery>& queries = last_.queries();
  // A new search ties the peaks box to its query; scoring with the peaks keeps them.
  if (!rescoring) {
    const QString key = QueryKey(queries);
    details_->setQuery(key, queries.size() == 1
                                ? QStringLiteral("m/z ") + key.section(u'\n', 0, 0).trimmed()
                                : QStringLiteral("%1 queries").arg(queries.size()));
    if (last_.withBoxPeaks && !last_.evidence.empty())
      details_->setScoredPeaks(last_.evidence.front().cluster);
    if (last_.spectra.empty())
      shownSpectrum_ = -1;
    else
      takeSpectraResults();
  }
  showResults();
  resultsView_->resizeColumnsToContents();
  std::size_t count = last_.kept ? last_.kept->candidates : 0;
  for (const std::shared_ptr<const QueryResult>& result : last_.rankings) {
    for (const CandidateList& list : result->lists) count += list.candidates.size();
  }
  QString said = QStringLiteral("%1 candidate%2 for %3 quer%4.")
                     .arg(count)
                     .arg(count == 1 ? "" : "s")
                     .arg(queries.size())
                     .arg(queries.size() == 1 ? "y" : "ies");
  std::size_t cut = 0;
  for (std::size_t q = 0; q < last_.done.found.size(); ++q)
    cut += last_.request.settings.limit == kWholeListCandidates &&
           last_.done.found[q] > kWholeListCandidates;
  if (cut)
    said += QStringLiteral(" The best %1 of each query are listed (%2 quer%3 had more).")
                .arg(kWholeListCandidates)
                .arg(cut)
                .arg(cut == 1 ? "y" : "ies");
  if (last_.spectra.size() > 1)
    said = QStringLiteral(
               "%1 spectra searched; the best %2 candidates of each spectrum kept (%3 "
               "candidates).")
               .arg(last_.spectra.size())
               .arg(kKeptCandidates)
               .arg(count);
  if (!last_.spectra.empty()) said += spectraRunNote();
  if (proxy_->rowCount() == 0 && model_->rowCount() > 0)
    said += QStringLiteral(" The filter hides all %1 candidates.").arg(model_->rowCount());
  endRun(said);
}

QString FinderWindow::spectraRunNote() const {
  QString note;
  if (!last_.ionTypesNote.empty()) note += u' ' + Sentence(last_.ionTypesNote);
  if (!last_.request.autoElements) return note;
  const std::vector<std::string>& elements = last_.done.elements;
  if (last_.spectra.size() == 1 && !elements.empty())
    return note + QStringLiteral(" Elements (auto): %1.").arg(QString::fromStdString(elements[0]));
  std::size_t hinted = 0;
  QString first;
  for (std::size_t q = 0; q < elements.size(); ++q) {
    if (q >= last_.done.hinted.size() || !last_.done.hinted[q]) continue;
    if (hinted++ == 0)
      first = QString::fromStdString(last_.queries()[q].label + " (" + elements[q] + ')');
  }
  note += QStringLiteral(" Elements auto: ") + kAutoRanges;
  if (hinted)
    note += QStringLiteral("; %1 spectra hint more (the first: %2)").arg(hinted).arg(first);
  return note + u'.';
}

void FinderWindow::takeSpectraResults() {
  const std::vector<SpectrumRecord>& records = spectra_->model()->records();
  const std::vector<FindQuery>& queries = last_.queries();
  for (std::size_t q = 0; q < last_.spectra.size() && q < queries.size(); ++q) {
    const int row = last_.spectra[q];
    if (row < 0 || static_cast<std::size_t>(row) >= records.size()) continue;
    if (last_.kept) {
      if (q < last_.kept->summaries.size())
        overview_->model()->setSummary(row, std::move(last_.kept->summaries[q]));
      continue;
    }
    const std::shared_ptr<const QueryResult> result = last_.resultOf(q);
    if (!result) continue;
    const std::optional<double> rt = records[static_cast<std::size_t>(row)].retentionTime;
    // The pipeline's fit flags, decided against the box the spectrum was searched with.
    SpectrumSummaryRow summary =
        SummarizeQuery(queries[q], *result, last_.scoringOf(q).cluster, last_.done.flags[q], rt);
    overview_->model()->setSummary(row, std::move(summary));
    kept_->keep(row, queries[q], *result);
  }
  if (last_.kept) last_.kept->summaries = {};
  // The spectrum highlighted in the list is the one shown, its m/z in the panel.
  int shown = last_.spectra.size() == 1 ? last_.spectra.front() : spectra_->currentRow();
  if (std::find(last_.spectra.begin(), last_.spectra.end(), shown) == last_.spectra.end())
    shown = last_.spectra.front();
  shownSpectrum_ = shown;
  const SpectrumRecord& record = records[static_cast<std::size_t>(shown)];
  if (record.precursorMz)
    panel_->mzEdit()->setText(QString::fromStdString(MeasuredMzText(*record.precursorMz)));
  spectra_->highlight(shown);
  overview_->highlight(shown);
}

void FinderWindow::checkFilter() {
  if (proxy_->rowCount() > 0 || model_->rowCount() == 0) return;
  details_->showCandidate(std::nullopt);
  details_->showClusterWarning(QString());
  details_->showElementHints(QString());
  details_->offerHintedElements(QString());
  status_->setText(QStringLiteral("The filter hides all %1 candidates.").arg(model_->rowCount()));
}

void FinderWindow::showResults() {
  std::vector<CandidateRow> rows;
  const std::vector<FindQuery>& queries = last_.queries();
  for (std::size_t q = 0; q < queries.size(); ++q) {
    // After a run of several spectra, the candidates of the spectrum shown.
    if (last_.kept && (q >= last_.spectra.size() || last_.spectra[q] != shownSpectrum_)) continue;
    const std::shared_ptr<const QueryResult> result = last_.resultOf(q);
    if (!result) continue;
    const QString queryText = queries[q].label.empty()
                                  ? QString::fromStdString(MeasuredMzText(queries[q].mz))
                                  : QString::fromStdString(queries[q].label);
    const std::size_t clusterPeaks = last_.scoringOf(q).cluster.size();
    const std::vector<CandidateList>& lists = result->lists;
    for (std::size_t l = 0; l < lists.size(); ++l) {
      for (std::size_t c = 0; c < lists[l].candidates.size(); ++c) {
        CandidateRow& row = rows.emplace_back(q, queryText, lists[l].candidates[c], clusterPeaks);
        row.list = l;
        row.position = c;
        // The table shows no explained peaks; Details takes them from the ranking.
        if (row.candidate.fragments) row.candidate.fragments->explained = {};
      }
    }
  }
  model_->setRows(std::move(rows));
  columns_->setQueryCount(queries.size());
  selectBest();
}

void FinderWindow::selectBest() {
  const std::vector<CandidateRow>& rows = model_->rows();
  if (rows.empty()) {
    details_->showCandidate(std::nullopt);
    return;
  }
  // Best: the highest score when scored, else the smallest |ppm|; the first of equals. After a
  // run of spectra, the best of the spectrum shown.
  std::optional<std::size_t> query;
  for (std::size_t q = 0; last_.spectra.size() > 1 && q < last_.spectra.size(); ++q) {
    if (last_.spectra[q] == shownSpectrum_) query = q;
  }
  std::size_t best = 0;
  if (query) {
    while (best + 1 < rows.size() && rows[best].query != *query) ++best;
  }
  for (std::size_t i = best + 1; i < rows.size(); ++i) {
    if (query && rows[i].query != *query) continue;
    const Candidate& a = rows[i].candidate;
    const Candidate& b = rows[best].candidate;
    const bool better = (a.score || b.score)
                            ? a.score.value_or(-HUGE_VAL) > b.score.value_or(-HUGE_VAL)
                            : std::abs(a.ppm) < std::abs(b.ppm);
    if (better) best = i;
  }
  // The Formula cell, which leads the row (the Query column may be hidden).
  constexpr int kLead = CandidateTableModel::Formula;
  QModelIndex shown = proxy_->mapFromSource(model_->index(static_cast<int>(best), kLead));
  if (!shown.isValid()) shown = proxy_->index(0, kLead);
  if (!shown.isValid()) {
    checkFilter();
    return;
  }
  SelectRow(*resultsView_, shown);
  showSelectedDetails();
  checkFilter();
}

void FinderWindow::showSelectedDetails() {
  const QModelIndex current = proxy_->mapToSource(resultsView_->currentIndex());
  if (!current.isValid()) {
    details_->showCandidate(std::nullopt);
    return;
  }
  const CandidateRow& row = model_->rows()[static_cast<std::size_t>(current.row())];
  const std::vector<FindQuery>& queries = last_.queries();
  CandidateRow whole = row;
  const std::shared_ptr<const QueryResult> ranking = last_.resultOf(row.query);
  if (ranking && row.list < ranking->lists.size() &&
      row.position < ranking->lists[row.list].candidates.size())
    whole.candidate = ranking->lists[row.list].candidates[row.position];
  details_->showCandidate(whole, row.query < queries.size() ? queries[row.query].mz : 0.0,
                          last_.evidenceOf(row.query).fragments);
  const std::shared_ptr<const FormulaFinder> finder = finderOf(row.query);
  if (row.query >= queries.size() || !ranking || !finder) return;
  shownResult_ = ranking;
  const QueryResult& result = *ranking;
  whyNot_->setQuery(finder, &queries[row.query], &result);
  const std::optional<ElementHints>& hints = last_.scoringOf(row.query).hints;
  const std::string& said = result.clusterWarning;
  details_->showClusterWarning(
      said.empty() ? QString() : QStringLiteral("Warning: ") + QString::fromStdString(said) + u'.');
  QString note = HintsNote(hints, finder->box());
  // The partner ions the scorer found for the selected row's reading.
  for (const CandidateList& list : result.lists) {
    if (list.adduct.text != row.candidate.adduct || list.partnerIons.empty()) continue;
    note += (note.isEmpty() ? QString() : QStringLiteral("\n")) + Sentence(list.partnerIons);
  }
  details_->showElementHints(note);
  // With auto elements the box searched already holds what the spectrum hints.
  const std::vector<ElementRowText> searched =
      last_.request.autoElements ? ElementRowsOfRanges(ElementRangesText(finder->box()))
                                 : panel_->elementTable()->rows();
  details_->offerHintedElements(RangesText(MissingHints(hints.value_or(ElementHints{}), searched)));
}

std::shared_ptr<const FormulaFinder> FinderWindow::finderOf(std::size_t query) const {
  const std::vector<std::string>& elements = last_.done.elements;
  if (!last_.request.autoElements || query >= elements.size() || elements[query].empty() ||
      !last_.finder)
    return last_.finder;
  if (queryFinderRanges_ != elements[query] || !queryFinder_) {
    ParsedElementBox parsed = ParseElementRanges(elements[query], *elements_);
    if (!parsed.box) return last_.finder;
    queryFinder_ =
        std::make_shared<const FormulaFinder>(std::move(*parsed.box), last_.finder->settings());
    queryFinderRanges_ = elements[query];
  }
  return queryFinder_;
}

bool FinderWindow::scoreCandidates(const std::vector<IsotopePeak>& measured) {
  if (running()) {
    status_->setText(QStringLiteral("A search is running; cancel it first."));
    return false;
  }
  if (last_.queries().empty() || !last_.finder) {
    status_->setText(QStringLiteral("Search first, then score the candidates."));
    return false;
  }
  // The same queries and request, the measured peaks as every query's cluster.
  FinderRun run;
  run.request = last_.request;
  run.finder = last_.finder;
  run.spectra = last_.spectra;
  run.ionTypesNote = last_.ionTypesNote;
  run.rescoring = true;
  run.evidence = last_.evidence;
  if (run.evidence.empty()) run.evidence.emplace_back();
  for (QueryEvidence& e : run.evidence) e.cluster = measured;
  run.columns = ColumnsOf(run.evidence);
  std::vector<QueryInput> inputs(last_.queries().size());
  for (std::size_t q = 0; q < inputs.size(); ++q) {
    inputs[q].query = last_.queries()[q];
    inputs[q].evidence = run.evidenceOf(q);
  }
  return startRun(std::move(run), std::move(inputs),
                  QStringLiteral("Scoring against %1 measured peaks...").arg(measured.size()));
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
  if (last_.queries().empty()) {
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
  const OutputFormat format = suffix == u"json"                        ? OutputFormat::Json
                              : (suffix == u"tsv" || suffix == u"txt") ? OutputFormat::Tsv
                                                                       : OutputFormat::Csv;
  // What `formivex-cli find` writes for these queries and evidence.
  const std::vector<FindQuery>& queries = last_.queries();
  std::string text = CandidateTextHead(format, last_.columns);
  std::size_t written = 0;
  for (std::size_t q = 0; q < queries.size(); ++q) {
    if (const std::shared_ptr<const QueryResult> result = last_.resultOf(q))
      AppendQueryText(text, written++, queries[q], *result, format, last_.columns);
  }
  text += CandidateTextTail(format, written);
  if (SaveListingFile(this, *path, text))
    status_->setText(
        QStringLiteral("Candidates written to %1.").arg(QDir::toNativeSeparators(*path)));
}

void FinderWindow::printCandidates() {
  const PrintOptions options = LoadPrintOptions(PrintOptionsReader::Printer);
  const auto table = [&] {
    PrintedTable printed = TableToPrint(*resultsView_, nullptr, options.resizeColumns);
    printed.headerLines = printedQuery();
    return printed;
  };
  if (!printer_.print(this, options, table, kTitle) && !printer_.failureText().isEmpty()) {
    UserPrompts::Current().message(this, kTitle, printer_.failureText(), QMessageBox::Warning,
                                   QMessageBox::Ok);
  }
}

QStringList FinderWindow::printedQuery() const {
  const std::vector<FindQuery>& queries = last_.queries();
  if (queries.empty() || !last_.finder) return {};
  QString query;
  if (last_.spectra.size() > 1)
    query = QStringLiteral("%1 spectra of %2").arg(last_.spectra.size()).arg(spectra_->fileName());
  else if (queries.size() > 1)
    query = QStringLiteral("%1 queries").arg(queries.size());
  else if (!queries.front().label.empty())
    query = QStringLiteral("Spectrum %1, precursor m/z %2")
                .arg(QString::fromStdString(queries.front().label),
                     QString::fromStdString(MeasuredMzText(queries.front().mz)));
  else
    query =
        QStringLiteral("m/z %1").arg(QString::fromStdString(MeasuredMzText(queries.front().mz)));
  QStringList ionTypes;
  for (const FindQuery& q : queries) {
    for (const Adduct& adduct : q.adducts) {
      const QString text = QString::fromStdString(adduct.text);
      if (!ionTypes.contains(text)) ionTypes << text;
    }
  }
  QString elements;
  if (!last_.request.autoElements)
    elements = QString::fromStdString(ElementRangesText(last_.finder->box()));
  else if (queries.size() == 1 && !last_.done.elements.empty())
    elements = QStringLiteral("auto, ") + QString::fromStdString(last_.done.elements.front());
  else
    elements = QStringLiteral("auto, ") + kAutoRanges;
  return {query + QStringLiteral("; tolerance ") + UnitsText(last_.request.settings.tolerance),
          QStringLiteral("Ion types: ") + ionTypes.join(QStringLiteral(", ")),
          QStringLiteral("Elements: ") + elements,
          QStringLiteral("Printed ") + QDate::currentDate().toString(Qt::ISODate)};
}

void FinderWindow::exportOverview() {
  const std::vector<SpectrumSummaryRow> rows = overview_->model()->searchedSummaries();
  if (rows.empty()) {
    UserPrompts::Current().message(this, kTitle,
                                   QStringLiteral("No spectrum has been searched yet (Run all)."),
                                   QMessageBox::Information, QMessageBox::Ok);
    return;
  }
  const std::optional<QString> path = UserPrompts::Current().saveFileName(
      this, QStringLiteral("overview.tsv"),
      QStringLiteral("Tab-separated (*.tsv *.txt);;CSV (*.csv)"), QStringLiteral("tsv"));
  if (!path) return;
  const SummaryFormat format =
      QFileInfo(*path).suffix().toLower() == u"csv" ? SummaryFormat::Csv : SummaryFormat::Tsv;
  if (SaveListingFile(this, *path, SpectrumSummaryText(rows, format)))
    status_->setText(
        QStringLiteral("Run overview written to %1.").arg(QDir::toNativeSeparators(*path)));
}

void FinderWindow::exportKeptCandidates() {
  if (kept_->count() == 0) {
    UserPrompts::Current().message(this, kTitle,
                                   QStringLiteral("No spectrum has been searched yet (Run all)."),
                                   QMessageBox::Information, QMessageBox::Ok);
    return;
  }
  const std::optional<QString> path = UserPrompts::Current().saveFileName(
      this, QStringLiteral("top-candidates.tsv"),
      QStringLiteral("Tab-separated (*.tsv *.txt);;CSV (*.csv);;JSON (*.json)"),
      QStringLiteral("tsv"));
  if (!path) return;
  const QString suffix = QFileInfo(*path).suffix().toLower();
  const OutputFormat format = suffix == u"json"  ? OutputFormat::Json
                              : suffix == u"csv" ? OutputFormat::Csv
                                                 : OutputFormat::Tsv;
  if (SaveListingFile(this, *path, kept_->text(format, kSpectrumColumns)))
    status_->setText(QStringLiteral("The best %1 candidates per spectrum written to %2.")
                         .arg(kKeptCandidates)
                         .arg(QDir::toNativeSeparators(*path)));
}

void FinderWindow::showRowMenu(const QPoint& at) {
  const QModelIndex index = resultsView_->indexAt(at);
  if (!index.isValid()) return;
  const QModelIndex source = proxy_->mapToSource(index);
  const QString formula = model_->cellText(source.row(), CandidateTableModel::Formula);
  QMenu menu(this);
  menu.addAction(QStringLiteral("Copy formula"), this, [formula, this] {
    QApplication::clipboard()->setText(formula);
    status_->setText(QStringLiteral("%1 copied.").arg(formula));
  });
  menu.addAction(QStringLiteral("Copy row"), this, [this, row = source.row()] {
    QApplication::clipboard()->setText(model_->tabSeparatedText({row}));
    status_->setText(QStringLiteral("1 row copied."));
  });
  QAction* whyNot = menu.addAction(QStringLiteral("Why not ..."));
  // The formula goes to the "why not" field once the menu has given the focus back.
  if (menu.exec(resultsView_->viewport()->mapToGlobal(at)) == whyNot) {
    whyNot_->formulaEdit()->setText(formula);
    whyNot_->formulaEdit()->setFocus();
    whyNot_->formulaEdit()->selectAll();
  }
}

bool FinderWindow::applyAutoElements() {
  std::vector<IsotopePeak> cluster;
  const std::vector<SpectrumRecord>& records = spectra_->model()->records();
  if (last_.queries().size() == 1) cluster = last_.scoringOf(0).cluster;
  if (cluster.empty() && shownSpectrum_ >= 0 &&
      static_cast<std::size_t>(shownSpectrum_) < records.size())
    cluster = records[static_cast<std::size_t>(shownSpectrum_)].ms1;
  if (cluster.empty() && !last_.queries().empty())
    cluster = details_->peaksFor(QueryKey(last_.queries()));
  if (cluster.empty()) {
    status_->setText(QStringLiteral(
        "Auto elements read an isotope cluster: choose a spectrum with MS1 peaks or paste one."));
    return false;
  }
  const std::string ranges = AutoElementRanges(ReadElementHints(cluster));
  panel_->elementTable()->setRows(ElementRowsOfRanges(ranges));
  status_->setText(
      QStringLiteral("Elements from the isotope cluster: %1.").arg(QString::fromStdString(ranges)));
  return true;
}

bool FinderWindow::addHintedElements() {
  const QModelIndex current = proxy_->mapToSource(resultsView_->currentIndex());
  const std::size_t query =
      current.isValid() ? model_->rows()[static_cast<std::size_t>(current.row())].query : 0;
  if (query >= last_.queries().size() || !last_.finder) {
    status_->setText(QStringLiteral("Search a query with an isotope cluster first."));
    return false;
  }
  std::vector<ElementRowText> rows = panel_->elementTable()->rows();
  const std::vector<ElementRowText> missing =
      MissingHints(last_.scoringOf(query).hints.value_or(ElementHints{}), rows);
  if (missing.empty()) {
    status_->setText(QStringLiteral("The box already holds every hinted element."));
    return false;
  }
  for (const ElementRowText& add : missing) {
    const auto same = std::find_if(rows.begin(), rows.end(), [&](const ElementRowText& row) {
      return row.symbol == add.symbol;
    });
    if (same == rows.end())
      rows.push_back(add);
    else
      same->max = add.max;
  }
  panel_->elementTable()->setRows(std::move(rows));
  // The chemist chose the box: spectra search it too.
  panel_->spectrumElementsBox()->setCurrentIndex(static_cast<int>(SpectrumElements::Table));
  const bool started = searchFromPanel();
  status_->setText(QStringLiteral("Added %1; searching again.").arg(RangesText(missing)));
  return started;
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
  openFile(urls.first().toLocalFile());
}

bool FinderWindow::openFile(const QString& path) {
  // A spectrum file is told by its content; anything else is taken for a peak list.
  std::optional<SpectraFile> spectra = opener_->open(path);
  if (!spectra) {
    status_->setText(QStringLiteral("Reading %1 was cancelled.").arg(QFileInfo(path).fileName()));
    return false;
  }
  if (spectra->unknownFormat) return openPeakList(path);
  return listSpectra(path, std::move(*spectra));
}

}  // namespace formivex
