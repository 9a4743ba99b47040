#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "details/CalculatorRowDetails.h"
#include "details/DetailsWidget.h"
#include "details/DetailsWindow.h"
#include "elements/CatalogueReader.h"
#include "isotopes/PatternOutput.h"
#include "search/SlotTable.h"
#include "tests/support/ScriptedPrompts.h"

namespace formivex {
namespace {

std::shared_ptr<const IsotopeTable> Table() {
  static const auto table = std::make_shared<const IsotopeTable>(
      ReadCatalogueEntries(FORMIVEX_SHIPPED_CATALOGUE).entries);
  return table;
}

// Caffeine [M+H]+ as the calculator lists it: the ion's formula at charge 1, masses in u.
FormulaDetails Caffeine() {
  FormulaDetails d;
  d.title = "C8H11N4O2";
  d.formula = *ParseFormula("C8H11N4O2").formula;
  d.charge = 0;
  d.positionOffset = -0.000549;
  d.calculated = 195.087651;
  d.measured = 195.0879;
  d.rdb = 6.5;
  d.rules = {{"nitrogen", true}, {"lewis", false}};
  return d;
}

QLineSeries* Series(const DetailsWidget& widget, const QString& name) {
  const auto* view = widget.findChild<QChartView*>();
  for (QAbstractSeries* series : view->chart()->series()) {
    if (series->name() == name) return qobject_cast<QLineSeries*>(series);
  }
  return nullptr;
}

// The sticks a series draws, read back as (position, height) of each stick's top.
std::vector<IsotopePeak> Sticks(const QLineSeries* series) {
  std::vector<IsotopePeak> sticks;
  const QList<QPointF> points = series->points();
  for (qsizetype i = 1; i < points.size(); i += 3) sticks.push_back({points[i].x(), points[i].y()});
  return sticks;
}

QPushButton* Button(const QWidget& widget, const char* name) {
  return widget.findChild<QPushButton*>(QString::fromLatin1(name));
}

class DetailsWidgetTest : public ::testing::Test {
 protected:
  test::ScriptedPrompts prompts;
};

TEST_F(DetailsWidgetTest, ShowsTheFormulaAndDrawsItsPattern) {
  DetailsWindow window(Caffeine(), Table());
  window.show();
  EXPECT_EQ(window.windowTitle(), "C8H11N4O2");
  EXPECT_FALSE(window.isModal());
  QStringList texts;
  for (const QLabel* label : window.findChildren<QLabel*>()) texts << label->text();
  for (const char* expected :
       {"195.087651", "0.249 mmu, 1.28 ppm", "6.5", "nitrogen pass, lewis fail"}) {
    EXPECT_TRUE(texts.contains(QString::fromLatin1(expected))) << expected;
  }
  const DetailsWidget& widget = *window.detailsWidget();
  const std::vector<IsotopePeak> sticks = Sticks(Series(widget, "Calculated"));
  const IsotopePattern expected =
      ComputeIsotopePattern(*Table(), *ParseFormula("C8H11N4O2").formula, 0);
  ASSERT_EQ(sticks.size(), expected.peaks.size());
  ASSERT_EQ(sticks.size(), 5u);  // 13C and 15N apart at R 60,000
  for (std::size_t i = 0; i < sticks.size(); ++i) {
    EXPECT_NEAR(sticks[i].mz, expected.peaks[i].mz - 0.000549, 1e-9);
    EXPECT_NEAR(sticks[i].intensity, expected.peaks[i].intensity, 1e-9);
  }
  EXPECT_NEAR(sticks[0].mz, 195.087651, 1e-6);
  EXPECT_TRUE(Sticks(Series(widget, "Measured")).empty());
}

TEST_F(DetailsWidgetTest, ResolutionControlRedraws) {
  DetailsWidget widget(Caffeine(), Table());
  auto* box = widget.findChild<QComboBox*>(QStringLiteral("resolution"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->currentText(), "60000");
  box->setCurrentText(QStringLiteral("unit"));
  std::vector<IsotopePeak> sticks = Sticks(Series(widget, "Calculated"));
  ASSERT_EQ(sticks.size(), 3u);
  EXPECT_NEAR(sticks[1].intensity, 10.38, 0.05);  // C8H11N4O2: one H more than caffeine
  box->setCurrentText(QStringLiteral("1000000"));
  EXPECT_GT(Sticks(Series(widget, "Calculated")).size(), 5u);
}

TEST_F(DetailsWidgetTest, PastedPeaksAreOverlaidAndScored) {
  DetailsWidget widget(Caffeine(), Table());
  auto* status = widget.findChild<QLabel*>(QStringLiteral("status"));
  QGuiApplication::clipboard()->setText(
      QStringLiteral("m/z\tintensity\n195.0877\t1000\n196.0845\t14.6\n196.0909\t88.9\n"));
  QTest::mouseClick(Button(widget, "pastePeaks"), Qt::LeftButton);
  const std::vector<IsotopePeak> measured = Sticks(Series(widget, "Measured"));
  ASSERT_EQ(measured.size(), 3u);
  EXPECT_NEAR(measured[0].mz, 195.0877, 1e-9);
  EXPECT_NEAR(measured[0].intensity, 100.0, 1e-9);
  EXPECT_NEAR(measured[2].intensity, 8.89, 1e-9);
  EXPECT_TRUE(status->text().startsWith("Isotope score: -")) << status->text().toStdString();
  const double good = status->text().section(' ', 2, 2).toDouble();

  // A cluster that does not fit: a large M+2 no C8H11N4O2 has.
  QGuiApplication::clipboard()->setText(QStringLiteral("195.0877 100\n197.0848 60\n"));
  QTest::mouseClick(Button(widget, "pastePeaks"), Qt::LeftButton);
  const double bad = status->text().section(' ', 2, 2).toDouble();
  EXPECT_LT(bad, good - 5);

  // Text that is no peak list leaves the overlay as it was and says why.
  QGuiApplication::clipboard()->setText(QStringLiteral("195,0877\t100,5\n"));
  QTest::mouseClick(Button(widget, "pastePeaks"), Qt::LeftButton);
  EXPECT_EQ(Sticks(Series(widget, "Measured")).size(), 2u);
  EXPECT_TRUE(status->text().startsWith("The clipboard holds no peak list: line 1:"));
}

TEST_F(DetailsWidgetTest, MeasuredPeaksMirrorThePatternWithTheirErrors) {
  DetailsWidget widget(Caffeine(), Table());
  ASSERT_GT(Sticks(Series(widget, "Calculated"))[0].intensity, 99.0);  // alone: up
  // M+1 measured 2.0 mDa above the calculated 13C peak.
  widget.setMeasuredPeaks({{196.0930, 8.9}, {195.0877, 100.0}});
  const std::vector<IsotopePeak> calculated = Sticks(Series(widget, "Calculated"));
  const std::vector<IsotopePeak> measured = Sticks(Series(widget, "Measured"));
  ASSERT_FALSE(calculated.empty());
  EXPECT_NEAR(calculated[0].intensity, -100.0, 1e-9);  // mirrored below
  EXPECT_NEAR(measured[0].intensity, 100.0, 1e-9);
  const QString m1 = widget.measuredPeakText(1);
  EXPECT_TRUE(m1.startsWith("Measured m/z 196.093, 8.9 %; calculated 196.09")) << m1.toStdString();
  EXPECT_TRUE(m1.endsWith(" mDa")) << m1.toStdString();
  EXPECT_TRUE(widget.measuredPeakText(0).contains(": error 0."))
      << widget.measuredPeakText(0).toStdString();
  EXPECT_TRUE(widget.measuredPeakText(2).isEmpty());
  // Removing them puts the pattern back up.
  widget.setMeasuredPeaks({});
  EXPECT_GT(Sticks(Series(widget, "Calculated"))[0].intensity, 99.0);
}

TEST_F(DetailsWidgetTest, CopyPutsThePatternOnTheClipboard) {
  DetailsWidget widget(Caffeine(), Table());
  QTest::mouseClick(Button(widget, "copy"), Qt::LeftButton);
  const QString text = QGuiApplication::clipboard()->text();
  EXPECT_EQ(text.toStdString(),
            FormatIsotopePattern("C8H11N4O2", "C8H11N4O2", widget.pattern(), OutputFormat::Tsv));
  EXPECT_TRUE(text.startsWith("mz\tintensity\n195.08765\t100.00\n"));
}

TEST_F(DetailsWidgetTest, SavesCsvOrPng) {
  QTemporaryDir folder;
  DetailsWidget widget(Caffeine(), Table());
  widget.resize(500, 400);
  widget.show();
  const QString csv = folder.filePath(QStringLiteral("caffeine.csv"));
  prompts.saveAnswer = csv;
  QTest::mouseClick(Button(widget, "save"), Qt::LeftButton);
  ASSERT_EQ(prompts.saveQuestions.size(), 1u);
  EXPECT_EQ(prompts.saveQuestions[0].initialName, "C8H11N4O2.csv");
  QFile file(csv);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().toStdString(),
            FormatIsotopePattern("C8H11N4O2", "C8H11N4O2", widget.pattern(), OutputFormat::Csv));

  const QString png = folder.filePath(QStringLiteral("caffeine.png"));
  prompts.saveAnswer = png;
  QTest::mouseClick(Button(widget, "save"), Qt::LeftButton);
  const QImage image(png);
  EXPECT_FALSE(image.isNull());
  EXPECT_GT(image.width(), 100);

  // A folder that does not exist: a message naming the path, nothing written.
  prompts.saveAnswer = folder.filePath(QStringLiteral("missing/x.csv"));
  QTest::mouseClick(Button(widget, "save"), Qt::LeftButton);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(prompts.messages[0].text.contains(*prompts.saveAnswer));

  // Cancel writes nothing and asks nothing more.
  prompts.saveAnswer.reset();
  QTest::mouseClick(Button(widget, "save"), Qt::LeftButton);
  EXPECT_EQ(prompts.messages.size(), 1u);
}

// Save writes through the one safe writer: a name of 250 bytes, near the system's limit of 255,
// still has room for the temporary file beside it, and a file already there is replaced whole.
TEST_F(DetailsWidgetTest, SavesUnderANameNearTheSystemsLimit) {
  QTemporaryDir folder;
  DetailsWidget widget(Caffeine(), Table());
  widget.resize(500, 400);
  widget.show();
  for (const char* extension : {".csv", ".png"}) {
    SCOPED_TRACE(extension);
    const QString name = QString(246, QLatin1Char('c')) + QLatin1String(extension);
    ASSERT_EQ(name.size(), 250);
    const QString path = folder.filePath(name);
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x'));
    old.close();
    prompts.saveAnswer = path;
    QTest::mouseClick(Button(widget, "save"), Qt::LeftButton);
    EXPECT_TRUE(prompts.messages.empty())
        << (prompts.messages.empty() ? "" : prompts.messages[0].text.toStdString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    if (QLatin1String(extension) == QLatin1String(".csv")) {
      EXPECT_EQ(bytes.toStdString(), FormatIsotopePattern("C8H11N4O2", "C8H11N4O2",
                                                          widget.pattern(), OutputFormat::Csv));
    } else {
      EXPECT_FALSE(QImage::fromData(bytes, "PNG").isNull());
    }
    // Nothing but the saved files is left in the folder.
    EXPECT_LE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
  }
}

TEST_F(DetailsWidgetTest, AFormulaWithoutPatternSaysSo) {
  FormulaDetails d = Caffeine();
  d.formula = Formula();
  DetailsWidget widget(d, Table());
  EXPECT_TRUE(widget.pattern().empty());
  EXPECT_EQ(widget.findChild<QLabel*>(QStringLiteral("status"))->text(),
            "No isotope pattern: the formula holds no atoms");
}

TEST_F(DetailsWidgetTest, SeveralWindowsOpenAtOnceWithoutBlocking) {
  QWidget owner;
  owner.show();
  auto* first = new DetailsWindow(Caffeine(), Table(), &owner);
  FormulaDetails other = Caffeine();
  other.title = "C7H11N6O";
  other.formula = *ParseFormula("C7H11N6O").formula;
  auto* second = new DetailsWindow(other, Table(), &owner);
  first->show();
  second->show();
  EXPECT_TRUE(first->isWindow() && second->isWindow());
  EXPECT_TRUE(first->isVisible() && second->isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(second->windowTitle(), "C7H11N6O");
  QPointer<DetailsWindow> closed(first);
  first->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closed.isNull());
  EXPECT_TRUE(second->isVisible());
}

// A calculator row becomes details: its texts read back, the pattern placed where the list
// puts the mass (the calculator's electron mass, not divided by the charge).
TEST(CalculatorRowDetails, ReadsTheRow) {
  const ElementTable table(ReadCatalogueEntries(FORMIVEX_SHIPPED_CATALOGUE).entries);
  const RowDetails row = CalculatorRowDetails({"C7[13]CH11N4O2", "6.5", "196.091006", "-3.106"},
                                              196.0879, 1, 0.000549, table);
  ASSERT_TRUE(row.details.has_value()) << row.error;
  EXPECT_EQ(row.details->title, "C7[13]CH11N4O2");
  EXPECT_EQ(row.details->formula.count("[13]C"), 1);
  EXPECT_EQ(row.details->formula.count("C"), 7);
  EXPECT_EQ(row.details->charge, 0);
  EXPECT_EQ(row.details->positionOffset, -0.000549);
  EXPECT_EQ(row.details->calculated, 196.091006);
  EXPECT_EQ(row.details->measured, 196.0879);
  EXPECT_EQ(row.details->rdb, 6.5);
  // An even-electron ion with a 13C: nominal mass 196 and 4 N pass the nitrogen rule, the
  // half-integer RDB fails lewis.
  ASSERT_EQ(row.details->rules.size(), 6u);
  EXPECT_EQ(row.details->rules[0], (std::pair<std::string, bool>{"nitrogen", true}));
  EXPECT_EQ(row.details->rules[2], (std::pair<std::string, bool>{"lewis", false}));
  EXPECT_EQ(row.details->rules[3], (std::pair<std::string, bool>{"hc", true}));
  const RowDetails neutral = CalculatorRowDetails({"C8H10N4O2", "6.0", "194.080376", "0.024"},
                                                  194.0804, 0, 0.000549, table);
  ASSERT_TRUE(neutral.details.has_value());
  for (const auto& [rule, passed] : neutral.details->rules) EXPECT_TRUE(passed) << rule;
  DetailsWidget widget(*row.details, Table());
  ASSERT_FALSE(widget.pattern().empty());
  EXPECT_NEAR(widget.pattern()[0].mz, 196.091006, 1e-6);

  const RowDetails none = CalculatorRowDetails({"No matches", "", "", ""}, 100, 0, 0.000549, table);
  EXPECT_FALSE(none.details.has_value());
  EXPECT_FALSE(none.error.empty());
}

// A row held as values gives the details of its texts: the values rounded as shown, the formula
// written from the counts.
TEST(CalculatorRowDetails, ValuesGiveTheDetailsOfTheirTexts) {
  const ElementTable table(ReadCatalogueEntries(FORMIVEX_SHIPPED_CATALOGUE).entries);
  SlotTable table14 = BuiltInSlotTable();
  table14[7].symbol = "Xx";  // not in the catalogue: no formula, as its text
  const RowFormat format(table14, kSlotCount);
  const std::vector<FormulaRow> rows = {
      {{7, 1, 11, 0, 4, 0, 2}, 196.09100649, -3.10649, 6.5f},
      {{8, 0, 10, 0, 4, 0, 2}, 194.0803757, 0.0243, 6.0f},
      {{-1, 0, 4, 0, 0, 0, 1}, 3.99999949, 0.00051, -0.25f},
      {{1, 0, 0, 0, 0, 0, 0, 1}, 30.99840, 1.6, 0.0f},
  };
  for (const FormulaRow& values : rows) {
    ResultRow texts;
    for (int c = 0; c < 4; ++c)
      AppendRowCell(values, c, format, texts[static_cast<std::size_t>(c)]);
    const RowDetails fromValues =
        CalculatorRowDetails(values, format, 196.0879, 1, 0.000549, table);
    const RowDetails fromTexts = CalculatorRowDetails(texts, 196.0879, 1, 0.000549, table);
    EXPECT_EQ(fromValues.error, fromTexts.error) << texts[0];
    ASSERT_EQ(fromValues.details.has_value(), fromTexts.details.has_value()) << texts[0];
    if (!fromValues.details) continue;
    EXPECT_EQ(fromValues.details->title, fromTexts.details->title);
    EXPECT_EQ(fromValues.details->formula, fromTexts.details->formula);
    EXPECT_EQ(fromValues.details->calculated, fromTexts.details->calculated) << texts[0];
    EXPECT_EQ(fromValues.details->rdb, fromTexts.details->rdb) << texts[0];
    EXPECT_EQ(fromValues.details->positionOffset, fromTexts.details->positionOffset);
    EXPECT_EQ(fromValues.details->rules, fromTexts.details->rules);
  }
  EXPECT_TRUE(CalculatorRowDetails(rows[0], format, 100, 0, 0.000549, table).details);
  EXPECT_TRUE(CalculatorRowDetails(rows[1], format, 100, 0, 0.000549, table).details);
  EXPECT_FALSE(CalculatorRowDetails(rows[3], format, 100, 0, 0.000549, table).details);
}

}  // namespace
}  // namespace formivex
