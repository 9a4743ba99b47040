#include "app/CompositionDlg.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QVariant>
#include <charconv>
#include <limits>
#include <new>

#include "app/AboutDlg.h"
#include "app/AppIcon.h"
#include "app/BackgroundSearch.h"
#include "app/ElementPicker.h"
#include "app/FinderLauncher.h"
#include "details/DetailsWindow.h"
#include "elements/ElementSubstitution.h"
#include "listdialog/TableToPrint.h"
#include "listui/ListTableModel.h"
#include "listui/SortListCtrl.h"
#include "printing/PrintOptionsDialog.h"
#include "report/ReportLines.h"
#include "report/ResultColumns.h"
#include "report/ResultListing.h"
#include "search/SlotTable.h"
#include "text/NumberText.h"
#include "text/TextNumber.h"
#include "uikit/DialogTemplate.h"
#include "uikit/ListingFile.h"
#include "uikit/SettingsStore.h"
#include "uikit/SettingsTable.h"
#include "uikit/UserPrompts.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace formivex {

const char* const CompositionDlg::kAboutMenuText = "&About Formivex...";
const char* const CompositionDlg::kReadAsProperty = "readAs";

namespace {

constexpr unsigned kAboutCommand = 16;
// The Finder's item, after About in the system menu (Windows): a multiple of 16 below 0xF000.
[[maybe_unused]] constexpr unsigned kFinderCommand = 32;

/// Where the controls of one slot sit in the template: element button, Min and Max edit.
struct SlotControls {
  int buttonId;
  int minId;
  int maxId;
  int buttonY;
  int minY;
  int maxY;
};

constexpr std::array<SlotControls, kSlotCount> kSlotControls = {{
    {1038, 1002, 1003, 16, 17, 17},
    {1039, 1004, 1005, 30, 31, 31},
    {1040, 1006, 1007, 44, 46, 46},
    {1041, 1008, 1009, 58, 59, 60},
    {1043, 1010, 1011, 72, 73, 73},
    {1044, 1014, 1015, 86, 87, 87},
    {1045, 1016, 1017, 100, 102, 102},
    {1048, 1018, 1019, 114, 115, 115},
    {1049, 1020, 1021, 128, 129, 129},
    {1050, 1022, 1023, 142, 143, 143},
    {1051, 1024, 1025, 156, 158, 158},
    {1052, 1026, 1027, 170, 171, 171},
    {1053, 1028, 1029, 184, 185, 185},
    {1054, 1030, 1031, 198, 199, 199},
}};

QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel* Label(const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text));
  label->setTextFormat(Qt::PlainText);
  return label;
}

QLabel* SunkenCounter() {
  auto* label = new QLabel(QStringLiteral("0"));
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

/// Takes a reading mark off an edit (see ShowReading).
void ClearReading(QLineEdit* edit) {
  if (!edit->property(CompositionDlg::kReadAsProperty).isValid()) return;
  edit->setProperty(CompositionDlg::kReadAsProperty, QVariant());
  edit->setToolTip(QString());
  edit->setStyleSheet(QString());
}

QPushButton* Button(const char* text) { return new QPushButton(QString::fromUtf8(text)); }

/// The shortest text that reads back as `value` ("195", "1.7976931348623157e+308").
QString ShortestQText(double value) { return QString::fromStdString(ShortestText(value)); }

/// Marks an edit whose text was not read as typed: a tinted field, the value used in
/// CompositionDlg::kReadAsProperty and, as "Read as <value>", its tooltip. Clears the mark of an
/// edit read as typed.
void ShowReading(QLineEdit* edit, bool asTyped, const QString& valueUsed) {
  if (asTyped) {
    ClearReading(edit);
    return;
  }
  edit->setProperty(CompositionDlg::kReadAsProperty, valueUsed);
  edit->setToolTip(QStringLiteral("Read as %1").arg(valueUsed));
  edit->setStyleSheet(QStringLiteral(
      "QLineEdit { background-color: #fff1b8; color: black; border: 1px solid #d9822b; }"));
}

/// An element symbol as a button caption: "&" is shown, not taken as a mnemonic.
QString ButtonCaption(const std::string& symbol) {
  return QString::fromStdString(symbol).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

CompositionDlg::CompositionDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Formivex"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  appIcon = AppIcon::Create();
  LoadInputs();

  createControls();
  showInputs();
  for (int slot = 0; slot < kSlotCount; ++slot)
    elementButtons_[static_cast<std::size_t>(slot)]->setText(
        ButtonCaption(slotTable[static_cast<std::size_t>(slot)].symbol));
  SetupResultColumns();
  printOptions = LoadPrintOptions(PrintOptionsReader::Printer);
  addSystemMenuItem();
  setWindowIcon(appIcon);

  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, &CompositionDlg::showHelp);

  okButton_->setFocus();
}

CompositionDlg::~CompositionDlg() = default;

QLineEdit* CompositionDlg::addEdit(DialogTemplate& layout, int id, int x, int y, int width,
                                   int height) {
  auto* edit = new QLineEdit;
  // Texts are kept as typed, whatever their length.
  edit->setMaxLength(std::numeric_limits<int>::max());
  // A changed text is read afresh at the next Calculate: its mark goes.
  connect(edit, &QLineEdit::textChanged, edit, [edit] { ClearReading(edit); });
  return layout.place(edit, id, x, y, width, height);
}

void CompositionDlg::createControls() {
  // Template order is the tab order.
  DialogTemplate layout(this);
  layout.setClientSize(326, 280);

  okButton_ = layout.place(Button("OK"), 1, 7, 254, 38, 14);
  okButton_->setDefault(true);
  connect(okButton_, &QPushButton::clicked, this, &CompositionDlg::accept);
  auto* cancel = layout.place(Button("Cancel"), 2, 50, 254, 38, 14);
  connect(cancel, &QPushButton::clicked, this, &CompositionDlg::reject);

  massEdit_ = addEdit(layout, 1000, 7, 16, 74, 15);
  toleranceEdit_ = addEdit(layout, 1001, 87, 16, 52, 15);
  layout.place(Label("Measured Mass"), -1, 7, 7, 59, 8);
  layout.place(Label("Tolerance (mmu)"), -1, 85, 7, 65, 10);
  for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
    const SlotControls& c = kSlotControls[slot];
    minEdits_[slot] = addEdit(layout, c.minId, 263, c.minY, 24, 12);
    maxEdits_[slot] = addEdit(layout, c.maxId, 287, c.maxY, 24, 12);
  }

  resultsList = layout.place(new SortListCtrl, 1012, 7, 33, 214, 214);
  resultsList->setTabKeyNavigation(false);
  // A row's details: double-click, or "Details..." in the list's right-click menu.
  connect(resultsList, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { openDetails(index.row()); });
  auto* detailsAction = new QAction(tr("Details..."), resultsList);
  connect(detailsAction, &QAction::triggered, this,
          [this] { openDetails(resultsList->selectedRow()); });
  resultsList->addAction(detailsAction);
  resultsList->setContextMenuPolicy(Qt::ActionsContextMenu);

  layout.place(Label("Min"), -1, 263, 7, 20, 9);
  layout.place(Label("Max"), -1, 289, 7, 20, 10);
  connect(layout.place(Button("Calculate"), 1013, 93, 254, 38, 14), &QPushButton::clicked, this,
          &CompositionDlg::OnCalculate);
  connect(layout.place(Button("Print"), 1032, 136, 254, 38, 14), &QPushButton::clicked, this,
          &CompositionDlg::OnPrint);
  connect(layout.place(Button("SaveAs"), 1033, 224, 254, 38, 14), &QPushButton::clicked, this,
          &CompositionDlg::OnSaveAs);
  layout.place(Label("Charge on Molecule"), -1, 153, 7, 67, 9);
  chargeEdit_ = addEdit(layout, 1034, 153, 16, 46, 15);

  headerListBox = new QListWidget;
  headerListBox->setFocusPolicy(Qt::NoFocus);
  headerListBox->setSelectionMode(QAbstractItemView::NoSelection);
  layout.place(headerListBox, 1035, 207, 19, 11, 10);
  headerListBox->hide();

  layout.place(Label("Hits"), -1, 235, 234, 18, 8);
  hitCount_ = layout.place(SunkenCounter(), 1152, 259, 232, 51, 12);
  connect(layout.place(Button("Copy"), 1036, 267, 254, 38, 14), &QPushButton::clicked, this,
          &CompositionDlg::OnCopy);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const SlotControls& c = kSlotControls[static_cast<std::size_t>(slot)];
    auto* button = layout.place(new QPushButton, c.buttonId, 225, c.buttonY, 33, 12);
    elementButtons_[static_cast<std::size_t>(slot)] = button;
    connect(button, &QPushButton::clicked, this,
            [this, id = c.buttonId, slot] { OnElementButton(id, slot); });
  }
  connect(layout.place(Button("Print setup"), 1128, 180, 254, 38, 14), &QPushButton::clicked, this,
          &CompositionDlg::OnPrintSetup);
  searchedCount_ = layout.place(SunkenCounter(), 1046, 259, 218, 51, 12);
  layout.place(Label("Searched"), -1, 223, 218, 36, 10);
}

void CompositionDlg::SetupResultColumns() {
  resultsList->setShowGrid(true);
  resultsList->setSelectionBehavior(QAbstractItemView::SelectRows);
  resultsList->horizontalHeader()->setSectionsMovable(true);

  // Each column is as wide as its sample text, times 1.5.
  constexpr std::array<const char*, 4> kWidthSamples = {"1234567899000", "1234", "123457890",
                                                        "1234567890"};
  const QFontMetrics metrics(resultsList->font());
  for (std::size_t i = 0; i < kResultColumnTitles.size(); ++i) {
    const int width = metrics.horizontalAdvance(QString::fromLatin1(kWidthSamples[i])) * 15 / 10;
    const std::string_view title = ResultListColumnTitle(i);
    resultsList->insertColumn(
        static_cast<int>(i),
        QString::fromLatin1(title.data(), static_cast<qsizetype>(title.size())), width,
        Qt::AlignLeft);
  }
  resultsList->AddRealColumn(1);
  resultsList->AddRealColumn(2);
  resultsList->AddRealColumn(3);
}

QString& CompositionDlg::inputText(const settings::InputKey& key) {
  const auto slot = static_cast<std::size_t>(key.slot);
  switch (key.field) {
    case settings::InputField::Mass:
      return massText;
    case settings::InputField::Tolerance:
      return toleranceText;
    case settings::InputField::Charge:
      return chargeText;
    case settings::InputField::MaxCount:
      return maxText[slot];
    case settings::InputField::MinCount:
      return minText[slot];
  }
  return massText;
}

void CompositionDlg::LoadInputs() {
  const SettingsStore store;
  for (const settings::InputKey& key : settings::kInputKeys) {
    const auto slot = static_cast<std::size_t>(key.slot);
    QString fallback;
    switch (key.field) {
      case settings::InputField::Mass:
        fallback = FromView(settings::kDefaultMass);
        break;
      case settings::InputField::Tolerance:
        fallback = FromView(settings::kDefaultTolerance);
        break;
      case settings::InputField::Charge:
        fallback = FromView(settings::kDefaultCharge);
        break;
      case settings::InputField::MaxCount:
        fallback = QString::number(slotTable[slot].maxCount);
        break;
      case settings::InputField::MinCount:
        fallback = QString::number(slotTable[slot].minCount);
        break;
    }
    inputText(key) = store.text(settings::kCompSection, key.key, fallback);
  }
}

void CompositionDlg::SaveInputs() {
  SettingsStore store;
  for (const settings::InputKey& key : settings::kInputKeys)
    store.setText(settings::kCompSection, key.key, inputText(key));
  store.sync();
}

void CompositionDlg::readInputs() {
  massText = massEdit_->text();
  toleranceText = toleranceEdit_->text();
  for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
    maxText[slot] = maxEdits_[slot]->text();
    minText[slot] = minEdits_[slot]->text();
  }
  chargeText = chargeEdit_->text();
}

void CompositionDlg::showInputs() {
  massEdit_->setText(massText);
  toleranceEdit_->setText(toleranceText);
  for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
    maxEdits_[slot]->setText(maxText[slot]);
    minEdits_[slot]->setText(minText[slot]);
  }
  chargeEdit_->setText(chargeText);
}

void CompositionDlg::CopyRangesToSlots() {
  for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
    slotTable[slot].maxCount = readInteger(maxEdits_[slot], maxText[slot]);
    slotTable[slot].minCount = readInteger(minEdits_[slot], minText[slot]);
  }
}

std::int32_t CompositionDlg::readInteger(QLineEdit* edit, const QString& text) {
  const TextNumber<std::int32_t> number = ParseIntegerText(text.toStdString());
  ShowReading(edit, number.whole && !number.saturated, QString::number(number.value));
  return number.value;
}

double CompositionDlg::readReal(QLineEdit* edit, const QString& text) {
  const TextNumber<double> number = ParseRealText(text.toStdString());
  ShowReading(edit, number.whole && !number.saturated, ShortestQText(number.value));
  return number.value;
}

void CompositionDlg::OnCalculate() {
  if (searching_) return;
  readInputs();
  CopyRangesToSlots();
  measuredMass = readReal(massEdit_, massText);
  toleranceMmu = readReal(toleranceEdit_, toleranceText);
  charge = readReal(chargeEdit_, chargeText);

  // As the search itself does: the list and the header lines emptied, both counters at 0.
  resultsList->deleteAllItems();
  headerListBox->clear();
  showCount(searchedCount_, QStringLiteral("0"));
  showCount(hitCount_, QStringLiteral("0"));

  SearchParameters parameters;
  parameters.measuredMass = measuredMass;
  parameters.toleranceMmu = toleranceMmu;
  parameters.charge = charge;
  parameters.electronMass = electronMass;
  parameters.slotCount = slotCount;

  searching_ = true;
  stopSearch_.store(false);
  BackgroundSearch::Outcome outcome = BackgroundSearch::Run(
      slotTable, parameters,
      [this](std::uint64_t searched, std::uint64_t hits) {
        showCount(searchedCount_, QString::number(searched));
        showCount(hitCount_, QString::number(hits));
      },
      &stopSearch_, this);
  searching_ = false;

  slotTable = outcome.searchedSlots;
  showResults(outcome);
  if (!outcome.error.empty())
    UserPrompts::Current().message(this, QCoreApplication::applicationName(),
                                   QString::fromStdString(outcome.error), QMessageBox::Warning,
                                   QMessageBox::Ok);
  if (closeAfterSearch_) {
    closeAfterSearch_ = false;
    reject();
  }
}

void CompositionDlg::showResults(BackgroundSearch::Outcome& outcome) {
  resultsList->setRows(std::move(outcome.rows));
  showCount(searchedCount_, QString::fromStdString(outcome.searched.text()));
  showCount(hitCount_, QString::fromStdString(outcome.hits.text()));
}

void CompositionDlg::showCount(QLabel* counter, const QString& text) {
  // The whole number is always shown: a count wider than the box gets a smaller font.
  QFont font = this->font();
  const int room = counter->contentsRect().width() - 2 * counter->margin() - 2;
  const int needed = QFontMetrics(font).horizontalAdvance(text);
  if (needed > room && room > 0 && font.pointSizeF() > 0)
    font.setPointSizeF(qMax(1.0, font.pointSizeF() * room / needed));
  counter->setFont(font);
  counter->setText(text);
  counter->setToolTip(text);
}

void CompositionDlg::BuildReport() {
  ReportInputs inputs;
  inputs.toleranceMmu = toleranceMmu;
  inputs.measuredMass = measuredMass;
  inputs.charge = charge;
  inputs.slotCount = slotCount;
  inputs.rows = shownRows();
  reportLines = BuildReportLines(slotTable, inputs);
  headerListBox->clear();
  for (const std::string& line : ReportSummaryLines(reportLines))
    headerListBox->addItem(QString::fromStdString(line));
}

void CompositionDlg::OnCopy() {
  // The list holds rows packed; the report of millions of them may not fit in what is left.
  try {
    BuildReport();
    if (QClipboard* clipboard = QGuiApplication::clipboard())
      clipboard->setText(QString::fromStdString(ReportText(reportLines)));
  } catch (const std::bad_alloc&) {
    reportLines.clear();
    UserPrompts::Current().message(
        this, QCoreApplication::applicationName(),
        QStringLiteral("There is not enough memory to copy all the rows of this list."),
        QMessageBox::Warning, QMessageBox::Ok);
  }
}

void CompositionDlg::OnPrint() {
  BuildReport();
  const auto table = [this] {
    return TableToPrint(*resultsList, headerListBox, printOptions.resizeColumns);
  };
  if (!printer.print(
          this, printOptions, table,
          QString::fromLatin1(kListingTitle.data(), static_cast<qsizetype>(kListingTitle.size()))))
    UserPrompts::Current().message(this, QCoreApplication::applicationName(),
                                   QStringLiteral("Failed to Print List Control"),
                                   QMessageBox::Warning, QMessageBox::Ok);
}

void CompositionDlg::OnPrintSetup() {
  PrintOptionsDialog setup(this);
  if (setup.exec() == QDialog::Accepted) printOptions = setup.options();
}

void CompositionDlg::OnSaveAs() {
  // The mass text is only a suggestion for the name: separators in it must not point the dialog
  // into another folder.
  QString name = QStringLiteral("zedazu of ") + massText;
  name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
  const std::optional<QString> path = UserPrompts::Current().saveFileName(
      this, name, QStringLiteral("All Files (*.*);;Text files (*.txt)"), QStringLiteral("txt"));
  if (!path) return;
  try {
    WriteResultListing(*path);
  } catch (const std::bad_alloc&) {
    // Nothing was written: the text is made whole before the file is touched.
    UserPrompts::Current().message(
        this, QCoreApplication::applicationName(),
        QStringLiteral("There is not enough memory to save all the rows of this list."),
        QMessageBox::Warning, QMessageBox::Ok);
  }
}

std::vector<ResultRow> CompositionDlg::shownRows() const {
  const ListTableModel* model = resultsList->listModel();
  std::vector<ResultRow> rows(static_cast<std::size_t>(model->rowCount()));
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (std::size_t column = 0; column < rows[row].size(); ++column)
      rows[row][column] = model->cellText(static_cast<int>(row), static_cast<int>(column));
  }
  return rows;
}

bool CompositionDlg::WriteResultListing(const QString& path) {
  return SaveListingFile(this, path, ResultListingText(shownRows()));
}

void CompositionDlg::OnElementButton(int controlId, int slot) {
  // The slot table must not change under a running search.
  if (searching_ || slot < 0 || slot >= kSlotCount) return;
  ElementPicker picker(this);
  if (picker.exec() != QDialog::Accepted || picker.selectedSymbol.empty()) return;
  ElementSlot& target = slotTable[static_cast<std::size_t>(slot)];
  const SubstitutionResult result =
      SubstituteElement(target, picker.selectedSymbol, picker.selectedMass, picker.selectedValence);
  if (!result.slot) {
    UserPrompts::Current().message(this, QCoreApplication::applicationName(),
                                   QStringLiteral("This element cannot be used: %1.")
                                       .arg(QString::fromStdString(result.error)),
                                   QMessageBox::Warning, QMessageBox::Ok);
    return;
  }
  target = *result.slot;
  if (auto* button = qobject_cast<QPushButton*>(DialogTemplate::ControlById(this, controlId)))
    button->setText(ButtonCaption(target.symbol));
}

void CompositionDlg::accept() { OnOK(); }

void CompositionDlg::OnOK() {
  if (searching_) return;
  SaveInputs();
  readInputs();
  QDialog::accept();
}

void CompositionDlg::reject() {
  // A close request during a search stops it, and is carried out when it has ended.
  if (searching_) {
    stopSearch_.store(true);
    closeAfterSearch_ = true;
    return;
  }
  QDialog::reject();
}

void CompositionDlg::OnSysCommand(unsigned command, long long parameter) {
  Q_UNUSED(parameter);
  if ((command & 0xFFF0u) == kAboutCommand) {
    AboutDlg about(this);
    about.exec();
  }
}

void CompositionDlg::showHelp() {
  AboutDlg about(this);
  about.exec();
}

void CompositionDlg::contextMenuEvent(QContextMenuEvent* event) {
#ifdef Q_OS_WIN
  // Windows has the item in the real system menu.
  QDialog::contextMenuEvent(event);
#else
  // Free space of the window stands in for the system menu: the background and its labels.
  QWidget* under = childAt(event->pos());
  if (under && !qobject_cast<QLabel*>(under)) {
    event->ignore();
    return;
  }
  QMenu menu(this);
  QAction* about = menu.addAction(QString::fromUtf8(kAboutMenuText));
  QAction* finder = menu.addAction(QStringLiteral("Formula Finder..."));
  QAction* chosen = menu.exec(event->globalPos());
  if (chosen == about) OnSysCommand(kAboutCommand, 0);
  if (chosen == finder) FinderLauncher::Open(this);
#endif
}

#ifdef Q_OS_WIN
void CompositionDlg::addSystemMenuItem() {
  HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(winId()), FALSE);
  if (!menu) return;
  const QString text = QString::fromUtf8(kAboutMenuText);
  if (text.isEmpty()) return;
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, kAboutCommand, reinterpret_cast<LPCWSTR>(text.utf16()));
  const QString finder = QStringLiteral("Formula Finder...");
  AppendMenuW(menu, MF_STRING, kFinderCommand, reinterpret_cast<LPCWSTR>(finder.utf16()));
}

bool CompositionDlg::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
  if (eventType == "windows_generic_MSG") {
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message == WM_SYSCOMMAND && (msg->wParam & 0xFFF0) == kAboutCommand) {
      OnSysCommand(static_cast<unsigned>(msg->wParam), static_cast<long long>(msg->lParam));
      *result = 0;
      return true;
    }
    if (msg->message == WM_SYSCOMMAND && (msg->wParam & 0xFFF0) == kFinderCommand) {
      FinderLauncher::Open(this);
      *result = 0;
      return true;
    }
  }
  return QDialog::nativeEvent(eventType, message, result);
}
#else
void CompositionDlg::addSystemMenuItem() {
  // No system menu to extend: the window's context menu carries the About item.
}
#endif

void CompositionDlg::openDetails(int row) {
  if (row < 0 || row >= resultsList->itemCount()) return;
  const ListTableModel* model = resultsList->listModel();
  if (const std::optional<FormulaRow> values = model->formulaRow(row)) {
    DetailsWindow::openForCalculatorRow(*values, model->formulaFormat(), measuredMass, charge,
                                        electronMass, this);
    return;
  }
  ResultRow texts;
  for (std::size_t column = 0; column < texts.size(); ++column) {
    texts[column] = resultsList->itemText(row, static_cast<int>(column)).toStdString();
  }
  DetailsWindow::openForCalculatorRow(texts, measuredMass, charge, electronMass, this);
}

}  // namespace formivex
