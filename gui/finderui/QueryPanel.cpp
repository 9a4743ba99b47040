#include "finderui/QueryPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace formivex {
namespace {

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const char* const kFaultProperty = "fault";

// What each rule check box requires, for its tool tip (the rules are documented in FormulaRules.h).
constexpr std::array<const char*, kRuleCount> kRuleTips = {
    "Nitrogen rule: an even nominal mass exactly when the number of nitrogen atoms is even",
    "Senior's valence conditions",
    "Lewis: every valence paired, RDB a whole number of at least 0",
    "H/C ratio within 0.2-3.1 (Kind and Fiehn 2007, rule 4)",
    "N, O, P, S, halogen and Si to C ratios within the common range (Kind and Fiehn 2007, rule 5)",
    "Kind and Fiehn's rules 1, 2, 4, 5 and 6 together",
};

QLineEdit* NewEdit(const char* name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

}  // namespace

QueryPanel::QueryPanel(ElementChooser chooser, QWidget* parent) : QWidget(parent) {
  mzEdit_ = NewEdit("mz", this);
  mzEdit_->setPlaceholderText(QStringLiteral("measured m/z, e.g. 195.0879"));

  auto* adductGroup = new QGroupBox(QStringLiteral("Adducts"), this);
  auto* adductGrid = new QGridLayout(adductGroup);
  for (std::size_t i = 0; i < kCommonAdducts.size(); ++i) {
    auto* box = new QCheckBox(Text(kCommonAdducts[i]), adductGroup);
    box->setObjectName(QStringLiteral("adduct%1").arg(i));
    adductBoxes_[i] = box;
    adductGrid->addWidget(box, static_cast<int>(i) / 3, static_cast<int>(i) % 3);
  }
  otherAdductsEdit_ = NewEdit("otherAdducts", adductGroup);
  otherAdductsEdit_->setPlaceholderText(QStringLiteral("other adducts, e.g. [M+ACN+H]+ [2M+H]+"));
  adductGrid->addWidget(new QLabel(QStringLiteral("Other:"), adductGroup), 3, 0);
  adductGrid->addWidget(otherAdductsEdit_, 3, 1, 1, 2);

  toleranceEdit_ = NewEdit("tolerance", this);
  toleranceUnitBox_ = new QComboBox(this);
  toleranceUnitBox_->setObjectName(QStringLiteral("toleranceUnit"));
  toleranceUnitBox_->addItems({QStringLiteral("ppm"), QStringLiteral("mDa")});
  auto* toleranceRow = new QHBoxLayout;
  toleranceRow->addWidget(toleranceEdit_, 1);
  toleranceRow->addWidget(toleranceUnitBox_);

  auto* top = new QFormLayout;
  top->addRow(QStringLiteral("&m/z:"), mzEdit_);
  // A row of several fields: its label's mnemonic goes to the first.
  auto* toleranceLabel = new QLabel(QStringLiteral("&Tolerance:"), this);
  toleranceLabel->setBuddy(toleranceEdit_);
  top->addRow(toleranceLabel, toleranceRow);

  auto* elementGroup = new QGroupBox(QStringLiteral("Elements"), this);
  elementTable_ = new ElementTableWidget(std::move(chooser), elementGroup);
  auto* elementLayout = new QVBoxLayout(elementGroup);
  elementLayout->addWidget(elementTable_);
  connect(elementTable_, &ElementTableWidget::searchRequested, this, &QueryPanel::searchRequested);

  // Spectra as `find --input` searches them unless the chemist picks the panel's choices; an
  // edit of the element table picks the table.
  auto* spectraGroup = new QGroupBox(QStringLiteral("Spectra"), this);
  spectrumIonTypesBox_ = new QComboBox(spectraGroup);
  spectrumIonTypesBox_->setObjectName(QStringLiteral("spectrumIonTypes"));
  spectrumIonTypesBox_->addItems({QStringLiteral("From the file, else the usual ones"),
                                  QStringLiteral("From the file, else the adducts checked")});
  spectrumIonTypesBox_->setToolTip(QStringLiteral(
      "The ion types of a spectrum that states none: the usual ones of its polarity, or the "
      "adducts checked above"));
  spectrumElementsBox_ = new QComboBox(spectraGroup);
  spectrumElementsBox_->setObjectName(QStringLiteral("spectrumElements"));
  spectrumElementsBox_->addItems(
      {QStringLiteral("Auto, from each spectrum"), QStringLiteral("The element table")});
  spectrumElementsBox_->setToolTip(QStringLiteral(
      "Auto: each spectrum searches the default elements plus those its isotope cluster and "
      "MS/MS peaks hint"));
  for (QComboBox* box : {spectrumIonTypesBox_, spectrumElementsBox_}) {
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(16);
  }
  connect(elementTable_, &ElementTableWidget::edited, this, [this] {
    spectrumElementsBox_->setCurrentIndex(static_cast<int>(SpectrumElements::Table));
  });
  auto* spectraForm = new QFormLayout(spectraGroup);
  auto* ionTypesLabel = new QLabel(QStringLiteral("Ion t&ypes:"), spectraGroup);
  ionTypesLabel->setBuddy(spectrumIonTypesBox_);
  spectraForm->addRow(ionTypesLabel, spectrumIonTypesBox_);
  auto* spectrumElementsLabel = new QLabel(QStringLiteral("Element &box:"), spectraGroup);
  spectrumElementsLabel->setBuddy(spectrumElementsBox_);
  spectraForm->addRow(spectrumElementsLabel, spectrumElementsBox_);

  auto* filterGroup = new QGroupBox(QStringLiteral("Filters"), this);
  rdbMinEdit_ = NewEdit("rdbMin", filterGroup);
  rdbMaxEdit_ = NewEdit("rdbMax", filterGroup);
  rdbMaxEdit_->setPlaceholderText(QStringLiteral("no limit"));
  auto* rdbRow = new QHBoxLayout;
  rdbRow->addWidget(rdbMinEdit_);
  rdbRow->addWidget(new QLabel(QStringLiteral("to"), filterGroup));
  rdbRow->addWidget(rdbMaxEdit_);
  parityBox_ = new QComboBox(filterGroup);
  parityBox_->setObjectName(QStringLiteral("parity"));
  parityBox_->addItems({QStringLiteral("any"), QStringLiteral("even (closed shell)"),
                        QStringLiteral("odd (radical)")});
  auto* ruleGrid = new QGridLayout;
  for (std::size_t r = 0; r < kRuleCount; ++r) {
    auto* box = new QCheckBox(Text(kRuleNames[r]), filterGroup);
    box->setObjectName(QStringLiteral("rule_") + Text(kRuleNames[r]));
    box->setToolTip(QString::fromUtf8(kRuleTips[r]));
    ruleBoxes_[r] = box;
    ruleGrid->addWidget(box, static_cast<int>(r) / 3, static_cast<int>(r) % 3);
  }
  auto* filterForm = new QFormLayout(filterGroup);
  auto* rdbLabel = new QLabel(QStringLiteral("&RDB:"), filterGroup);
  rdbLabel->setBuddy(rdbMinEdit_);
  filterForm->addRow(rdbLabel, rdbRow);
  filterForm->addRow(QStringLiteral("&Parity:"), parityBox_);
  filterForm->addRow(QStringLiteral("Rules:"), ruleGrid);

  findButton_ = new QPushButton(QStringLiteral("Fi&nd"), this);
  findButton_->setObjectName(QStringLiteral("findButton"));
  findButton_->setAutoDefault(false);
  connect(findButton_, &QPushButton::clicked, this, &QueryPanel::searchRequested);

  faultLabel_ = new QLabel(this);
  faultLabel_->setObjectName(QStringLiteral("faultLabel"));
  faultLabel_->setWordWrap(true);
  faultLabel_->setStyleSheet(QStringLiteral("color: #b00000;"));
  faultLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(adductGroup);
  layout->addWidget(elementGroup, 1);
  layout->addWidget(spectraGroup);
  layout->addWidget(filterGroup);
  layout->addWidget(faultLabel_);
  layout->addWidget(findButton_);

  // Editing a marked field takes its mark away.
  for (QLineEdit* edit : {mzEdit_, otherAdductsEdit_, toleranceEdit_, rdbMinEdit_, rdbMaxEdit_}) {
    connect(edit, &QLineEdit::textEdited, this, [this, edit] { markField(edit, {}); });
  }
  setFocusProxy(mzEdit_);
}

FinderInputs QueryPanel::inputs() const {
  FinderInputs inputs;
  inputs.mz = mzEdit_->text().toStdString();
  inputs.adducts.clear();
  for (std::size_t i = 0; i < adductBoxes_.size(); ++i) {
    if (adductBoxes_[i]->isChecked()) inputs.adducts.emplace_back(kCommonAdducts[i]);
  }
  inputs.otherAdducts = otherAdductsEdit_->text().toStdString();
  inputs.tolerance = toleranceEdit_->text().toStdString();
  inputs.toleranceUnit =
      toleranceUnitBox_->currentIndex() == 1 ? ToleranceUnit::MilliDalton : ToleranceUnit::Ppm;
  inputs.elements = elementTable_->rows();
  inputs.rdbMin = rdbMinEdit_->text().toStdString();
  inputs.rdbMax = rdbMaxEdit_->text().toStdString();
  inputs.parity = static_cast<Parity>(parityBox_->currentIndex());
  for (std::size_t r = 0; r < kRuleCount; ++r) inputs.rules[r] = ruleBoxes_[r]->isChecked();
  inputs.spectrumIonTypes = static_cast<SpectrumIonTypes>(spectrumIonTypesBox_->currentIndex());
  inputs.spectrumElements = static_cast<SpectrumElements>(spectrumElementsBox_->currentIndex());
  return inputs;
}

void QueryPanel::showInputs(const FinderInputs& inputs) {
  mzEdit_->setText(QString::fromStdString(inputs.mz));
  QStringList others;
  for (std::size_t i = 0; i < adductBoxes_.size(); ++i) adductBoxes_[i]->setChecked(false);
  for (const std::string& adduct : inputs.adducts) {
    bool common = false;
    for (std::size_t i = 0; i < kCommonAdducts.size(); ++i) {
      if (adduct == kCommonAdducts[i]) {
        adductBoxes_[i]->setChecked(true);
        common = true;
      }
    }
    if (!common) others << QString::fromStdString(adduct);
  }
  // A remembered adduct that is no longer offered as a check box moves to the free text.
  if (!inputs.otherAdducts.empty()) others << QString::fromStdString(inputs.otherAdducts);
  otherAdductsEdit_->setText(others.join(u' '));
  toleranceEdit_->setText(QString::fromStdString(inputs.tolerance));
  toleranceUnitBox_->setCurrentIndex(inputs.toleranceUnit == ToleranceUnit::MilliDalton ? 1 : 0);
  elementTable_->setRows(inputs.elements);
  rdbMinEdit_->setText(QString::fromStdString(inputs.rdbMin));
  rdbMaxEdit_->setText(QString::fromStdString(inputs.rdbMax));
  parityBox_->setCurrentIndex(static_cast<int>(inputs.parity));
  for (std::size_t r = 0; r < kRuleCount; ++r) ruleBoxes_[r]->setChecked(inputs.rules[r]);
  spectrumIonTypesBox_->setCurrentIndex(static_cast<int>(inputs.spectrumIonTypes));
  spectrumElementsBox_->setCurrentIndex(static_cast<int>(inputs.spectrumElements));
  showFaults({});
}

QWidget* QueryPanel::fieldOf(InputField field) const {
  switch (field) {
    case InputField::Mz:
      return mzEdit_;
    case InputField::Adducts:
      return otherAdductsEdit_;
    case InputField::Tolerance:
      return toleranceEdit_;
    case InputField::Elements:
      return elementTable_->view();
    case InputField::RdbMin:
      return rdbMinEdit_;
    case InputField::RdbMax:
      return rdbMaxEdit_;
  }
  return nullptr;
}

void QueryPanel::markField(QWidget* field, const QString& reason) {
  field->setProperty(kFaultProperty, reason);
  field->setToolTip(reason);
  field->setStyleSheet(reason.isEmpty() ? QString() : QStringLiteral("background-color: #ffd2d2;"));
}

void QueryPanel::showFaults(const std::vector<InputFault>& faults) {
  for (InputField field : {InputField::Mz, InputField::Adducts, InputField::Tolerance,
                           InputField::Elements, InputField::RdbMin, InputField::RdbMax}) {
    markField(fieldOf(field), {});
  }
  std::map<int, QString> rowFaults;
  QStringList lines;
  static const std::map<InputField, QString> kNames = {
      {InputField::Mz, QStringLiteral("m/z")},
      {InputField::Adducts, QStringLiteral("Adducts")},
      {InputField::Tolerance, QStringLiteral("Tolerance")},
      {InputField::Elements, QStringLiteral("Elements")},
      {InputField::RdbMin, QStringLiteral("RDB minimum")},
      {InputField::RdbMax, QStringLiteral("RDB maximum")}};
  for (const InputFault& fault : faults) {
    const QString reason = QString::fromStdString(fault.message);
    QWidget* field = fieldOf(fault.field);
    const QString shown = field->property(kFaultProperty).toString();
    markField(field, shown.isEmpty() ? reason : shown + u'\n' + reason);
    if (fault.field == InputField::Elements && fault.row >= 0) rowFaults[fault.row] = reason;
    lines << kNames.at(fault.field) + QStringLiteral(": ") + reason;
  }
  elementTable_->setFaults(std::move(rowFaults));
  faultLabel_->setText(lines.join(u'\n'));
  if (!faults.empty()) fieldOf(faults.front().field)->setFocus();
}

QString QueryPanel::faultAt(InputField field) const {
  return fieldOf(field)->property(kFaultProperty).toString();
}

void QueryPanel::keyPressEvent(QKeyEvent* event) {
  // Line edits, check boxes and combo boxes pass Enter on to their parent: it runs the search.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    emit searchRequested();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace formivex
