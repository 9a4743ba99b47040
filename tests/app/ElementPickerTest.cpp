#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "app/ElementPicker.h"
#include "tests/app/AppFixture.h"
#include "text/TextNumber.h"

namespace formivex {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using test::kCalculate;
using test::kMassEdit;
using test::kToleranceEdit;

void ClickButton(QWidget* dialog, int id) {
  auto* button = qobject_cast<QPushButton*>(DialogTemplate::ControlById(dialog, id));
  ASSERT_NE(button, nullptr) << id;
  QTest::mouseClick(button, Qt::LeftButton);
}

// Five comment lines, a blank line between entries, a remark after a valence, a symbol holding a
// comma, and more digits than the list shows (126.9044724999 is shown as 126.904472).
constexpr const char* kCatalogue =
    "; Test catalogue\r\n"
    "; masses in u\r\n"
    "; abundances in percent\r\n"
    "; weight symbol mass abundance valence\r\n"
    "; ------\r\n"
    "1 H 1.0078250321 99.985 1\r\n"
    "2 D 2.0141017780 0.015 1 deuterium, a remark\r\n"
    "\r\n"
    "12\tC 12.0 98.90 4\r\n"
    "127 I 126.9044724999 100.0 1\r\n"
    "14 N 14.0030740052 99.634 3\r\n"
    "35 X,y 34.968852 75.77 -1\r\n"
    "16 O 15.9949146221 99.762 2\r\n";

const Rows kCatalogueRows = {
    {"1", "H", " 1.007825", "99.985000", "1"},  {"2", "D", " 2.014102", " 0.015000", "1"},
    {"12", "C", "12.000000", "98.900000", "4"}, {"127", "I", "126.904472", "100.000000", "1"},
    {"14", "N", "14.003074", "99.634000", "3"}, {"35", "X,y", "34.968852", "75.770000", "-1"},
    {"16", "O", "15.994915", "99.762000", "2"},
};

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

std::vector<std::string> ColumnTexts(const SortListCtrl& list, int column) {
  std::vector<std::string> texts;
  for (const auto& row : list.rowTexts()) texts.push_back(row[static_cast<std::size_t>(column)]);
  return texts;
}

void ClickHeader(SortListCtrl* list, int column) {
  QHeaderView* header = list->horizontalHeader();
  const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                      header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
}

// Clicks the symbol cell of the row showing `symbol`; false when no row shows it.
bool ClickRow(SortListCtrl* list, const std::string& symbol, bool doubleClick = false) {
  for (int row = 0; row < list->itemCount(); ++row) {
    if (list->itemText(row, 1).toStdString() != symbol) continue;
    const QModelIndex index = list->model()->index(row, 1);
    list->scrollTo(index);
    const QPoint centre = list->visualRect(index).center();
    if (doubleClick)
      QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    else
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    return true;
  }
  return false;
}

class PickerTest : public test::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_TRUE(folder.isValid());
    previousFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    ASSERT_TRUE(WriteFile(QStringLiteral("elements.txt"), kCatalogue));
  }
  void TearDown() override {
    QDir::setCurrent(previousFolder);
    AppFixture::TearDown();
  }

  QTemporaryDir folder;
  QString previousFolder;
};

TEST_F(PickerTest, ShowsCatalogueWithoutTheLastTwoCommentLines) {
  ElementPicker picker(nullptr);
  picker.show();
  EXPECT_EQ(picker.windowTitle(), QStringLiteral("Vudizeroz composition and isotopic abundances"));
  ASSERT_EQ(picker.headerListBox->count(), 3);
  EXPECT_EQ(picker.headerListBox->item(0)->text(), QStringLiteral("; Test catalogue"));
  EXPECT_EQ(picker.headerListBox->item(2)->text(), QStringLiteral("; abundances in percent"));
  EXPECT_EQ(picker.listCtrl->rowTexts(), kCatalogueRows);
  const QStringList titles = {"atomic weight", "symbol", "Exact mass", "%Relative Abundance",
                              "Valence"};
  for (int column = 0; column < titles.size(); ++column)
    EXPECT_EQ(picker.listCtrl->model()->headerData(column, Qt::Horizontal).toString(),
              titles[column]);
}

TEST_F(PickerTest, FewCommentLines) {
  const struct {
    const char* name;
    const char* file;
    int headerLines;
    int rows;
  } cases[] = {
      {"two comment lines", "; a\n; b\n1 H 1.0078250321 99.985 1\n", 0, 1},
      {"no comment lines", "1 H 1.0078250321 99.985 1\n12 C 12 98.9 4\n", 0, 2},
  };
  for (const auto& c : cases) {
    QFile::remove(QStringLiteral("elements.txt"));
    ASSERT_TRUE(WriteFile(QStringLiteral("elements.txt"), c.file));
    ElementPicker picker(nullptr);
    QTimer::singleShot(0, [&] { ClickButton(&picker, 1); });
    EXPECT_EQ(picker.exec(), QDialog::Accepted) << c.name;
    EXPECT_EQ(picker.headerListBox->count(), c.headerLines) << c.name;
    EXPECT_EQ(picker.listCtrl->itemCount(), c.rows) << c.name;
    EXPECT_EQ(picker.selectedSymbol, "") << c.name;
  }
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(PickerTest, HeaderClicksSortByColumnKind) {
  const struct {
    const char* name;
    std::vector<int> clicks;
    int column;
    std::vector<std::string> expected;
  } cases[] = {
      {"weight, first click descending", {0}, 0, {"127", "35", "16", "14", "12", "2", "1"}},
      {"symbol as text", {1}, 1, {"C", "D", "H", "I", "N", "O", "X,y"}},
      {"exact mass as number",
       {2},
       2,
       {" 1.007825", " 2.014102", "12.000000", "14.003074", "15.994915", "34.968852",
        "126.904472"}},
      {"abundance as number, twice",
       {3, 3},
       3,
       {"100.000000", "99.985000", "99.762000", "99.634000", "98.900000", "75.770000",
        " 0.015000"}},
      {"valence as integer", {4}, 4, {"-1", "1", "1", "1", "2", "3", "4"}},
  };
  for (const auto& c : cases) {
    ElementPicker picker(nullptr);
    picker.show();
    for (const int column : c.clicks) ClickHeader(picker.listCtrl, column);
    EXPECT_EQ(ColumnTexts(*picker.listCtrl, c.column), c.expected) << c.name;
  }
}

TEST_F(PickerTest, OkReturnsTheSelectedRowByColumnIndex) {
  const struct {
    const char* name;
    std::function<void(ElementPicker&)> arrange;
    const char* symbol;  ///< row to click, nullptr for none
    int button;
    QDialog::DialogCode result;
    const char* expectedSymbol;
    const char* expectedMass;
    const char* expectedValence;
  } cases[] = {
      {"plain", [](ElementPicker&) {}, "H", 1, QDialog::Accepted, "H", " 1.007825", "1"},
      {"after valence dragged to the front and a sort",
       [](ElementPicker& p) {
         p.listCtrl->horizontalHeader()->moveSection(4, 0);
         ClickHeader(p.listCtrl, 2);
       },
       "I", 1, QDialog::Accepted, "I", "126.904472", "1"},
      {"symbol holding a comma", [](ElementPicker&) {}, "X,y", 1, QDialog::Accepted, "X,y",
       "34.968852", "-1"},
      {"no selection", [](ElementPicker&) {}, nullptr, 1, QDialog::Accepted, "", "", ""},
      {"cancel", [](ElementPicker&) {}, "C", 2, QDialog::Rejected, "", "", ""},
  };
  for (const auto& c : cases) {
    ElementPicker picker(nullptr);
    picker.show();
    c.arrange(picker);
    if (c.symbol) {
      ASSERT_TRUE(ClickRow(picker.listCtrl, c.symbol)) << c.name;
    }
    ClickButton(&picker, c.button);
    EXPECT_EQ(picker.result(), c.result) << c.name;
    EXPECT_EQ(picker.selectedSymbol, c.expectedSymbol) << c.name;
    EXPECT_EQ(picker.selectedMass, c.expectedMass) << c.name;
    EXPECT_EQ(picker.selectedValence, c.expectedValence) << c.name;
  }
}

TEST_F(PickerTest, DoubleClickOnlySelectsAndEnterChooses) {
  ElementPicker picker(nullptr);
  picker.show();
  ASSERT_TRUE(ClickRow(picker.listCtrl, "N", true));
  EXPECT_TRUE(picker.isVisible());
  EXPECT_EQ(picker.listCtrl->itemText(picker.listCtrl->selectedRow(), 1), QStringLiteral("N"));
  QTest::keyClick(picker.listCtrl, Qt::Key_Return);
  EXPECT_FALSE(picker.isVisible());
  EXPECT_EQ(picker.result(), QDialog::Accepted);
  EXPECT_EQ(picker.selectedSymbol, "N");
  EXPECT_EQ(picker.selectedValence, "3");
}

TEST_F(PickerTest, CatalogueIsReadAfreshAtEveryOpening) {
  {
    ElementPicker picker(nullptr);
    picker.show();
    EXPECT_EQ(picker.listCtrl->itemCount(), 7);
  }
  ASSERT_TRUE(
      WriteFile(QStringLiteral("elements.txt"),
                QByteArray("; only\n; legend\n; legend\n; legend\n4 He 4.0026032542 100 0\n")));
  ElementPicker picker(nullptr);
  picker.show();
  ASSERT_EQ(picker.headerListBox->count(), 2);
  EXPECT_EQ(picker.headerListBox->item(1)->text(), QStringLiteral("; legend"));
  EXPECT_EQ(picker.listCtrl->rowTexts(), (Rows{{"4", "He", " 4.002603", "100.000000", "0"}}));
}

TEST_F(PickerTest, SaveAsCsvQuotesTheCellWithAComma) {
  ElementPicker picker(nullptr);
  picker.show();
  ClickHeader(picker.listCtrl, 4);  // valence ascending: X,y first
  const QString path = folder.filePath(QStringLiteral("catalogue.csv"));
  prompts.saveAnswer = path;
  ClickButton(&picker, 1062);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  const QByteArray head =
      "Integration Listing\r\n_________________________________________________\r\n"
      "; Test catalogue\r\n; masses in u\r\n; abundances in percent\r\n"
      "_________________________________________________\r\n"
      "atomic weight,symbol,Exact mass,%Relative Abundance,Valence,\r\n"
      "35,\"X,y\",34.968852,75.770000,-1,\r\n";
  EXPECT_TRUE(bytes.startsWith(head)) << bytes.toStdString();
  EXPECT_EQ(bytes.count("\r\n"), 7 + 7);
  EXPECT_TRUE(bytes.endsWith("12,C,12.000000,98.900000,4,\r\n")) << bytes.toStdString();
}

// Runs the picker of element button `buttonId`, letting `choose` act on it while it is open.
void RunPicker(CompositionDlg& window, int buttonId,
               const std::function<void(ElementPicker&)>& choose) {
  bool opened = false;
  QTimer::singleShot(0, [&] {
    auto* picker = qobject_cast<ElementPicker*>(QApplication::activeModalWidget());
    if (!picker) return;
    opened = true;
    choose(*picker);
  });
  ClickButton(&window, buttonId);
  EXPECT_TRUE(opened);
}

void ChooseAndOk(ElementPicker& picker, const std::string& symbol) {
  EXPECT_TRUE(ClickRow(picker.listCtrl, symbol));
  ClickButton(&picker, 1);
}

std::string SixDecimals(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  return text;
}

constexpr int kBrButton = 1054;
constexpr int kBrMinEdit = 1030;
constexpr int kBrMaxEdit = 1031;
constexpr int kBrSlot = 13;

TEST_F(PickerTest, BromineButtonTakesIodineAndCalculateUsesTheShownMass) {
  auto window = OpenWindow();
  Type(*window, kBrMinEdit, QStringLiteral("0"));
  Type(*window, kBrMaxEdit, QStringLiteral("1"));
  RunPicker(*window, kBrButton, [](ElementPicker& picker) { ChooseAndOk(picker, "I"); });

  EXPECT_EQ(Button(*window, kBrButton)->text(), QStringLiteral("I"));
  const ElementSlot& slot = window->slotTable[kBrSlot];
  EXPECT_EQ(slot.symbol, "I");
  EXPECT_EQ(slot.exactMass, ParseReal("126.904472"));
  EXPECT_EQ(slot.rdbCoefficient, -1.0f);
  EXPECT_EQ(Edit(*window, kBrMaxEdit)->text(), QStringLiteral("1"));

  // CH3I: the six-decimal mass and the file's full mass give different calculated masses.
  const double carbonAndHydrogen =
      window->slotTable[0].exactMass + 3 * window->slotTable[2].exactMass;
  const std::string expectedMass = SixDecimals(carbonAndHydrogen + 126.904472);
  ASSERT_NE(expectedMass, SixDecimals(carbonAndHydrogen + 126.9044724999));
  Type(*window, kMassEdit, QStringLiteral("141.9279"));
  Type(*window, kToleranceEdit, QStringLiteral("5"));
  Click(*window, kCalculate);
  const Rows rows = window->resultsList->rowTexts();
  const auto iodomethane =
      std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row[0] == "CH3I"; });
  ASSERT_NE(iodomethane, rows.end());
  EXPECT_EQ((*iodomethane)[1], "0.0");
  EXPECT_EQ((*iodomethane)[2], expectedMass);

  window->BuildReport();
  bool reportNamesIodine = false;
  for (const std::string& line : window->reportLines)
    reportNamesIodine = reportNamesIodine || line.find(" I:0-1 ") != std::string::npos;
  EXPECT_TRUE(reportNamesIodine);
}

TEST_F(PickerTest, CancelNoSelectionAndLongSymbolKeepTheSlot) {
  auto window = OpenWindow();
  RunPicker(*window, kBrButton, [](ElementPicker& picker) { ChooseAndOk(picker, "I"); });
  const ElementSlot substituted = window->slotTable[kBrSlot];
  ASSERT_EQ(substituted.symbol, "I");

  const struct {
    const char* name;
    std::function<void(ElementPicker&)> choose;
    bool message;
  } cases[] = {
      {"cancel",
       [](ElementPicker& p) {
         ClickRow(p.listCtrl, "N");
         ClickButton(&p, 2);
       },
       false},
      {"ok without selection", [](ElementPicker& p) { ClickButton(&p, 1); }, false},
      {"symbol of eight characters",
       [](ElementPicker& p) {
         p.listCtrl->setItemText(2, 1, QStringLiteral("Abcdefgh"));
         ChooseAndOk(p, "Abcdefgh");
       },
       true},
  };
  for (const auto& c : cases) {
    prompts.messages.clear();
    RunPicker(*window, kBrButton, c.choose);
    EXPECT_EQ(Button(*window, kBrButton)->text(), QStringLiteral("I")) << c.name;
    EXPECT_EQ(window->slotTable[kBrSlot].symbol, "I") << c.name;
    EXPECT_EQ(window->slotTable[kBrSlot].exactMass, substituted.exactMass) << c.name;
    EXPECT_EQ(window->slotTable[kBrSlot].rdbCoefficient, substituted.rdbCoefficient) << c.name;
    ASSERT_EQ(prompts.messages.size(), c.message ? 1u : 0u) << c.name;
    if (c.message) {
      EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("Abcdefgh")));
      EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("7 characters")));
    }
  }
}

// A catalogue that gives no entry is not shown as an empty list: the calculator's element button
// (and any other exec) says why, names the file and the fault, and the picker does not open.
TEST_F(PickerTest, UnreadableCatalogueSaysWhyInsteadOfAnEmptyList) {
  const struct {
    const char* name;
    const char* file;  ///< nullptr: no catalogue anywhere
    std::vector<const char*> said;
  } cases[] = {
      {"missing", nullptr, {"No element catalogue was found", "elements.txt"}},
      {"empty", "", {"elements.txt", "line 1", "ends after 0 entries"}},
      {"damaged first entry",
       "; comment\n1 H 1.00782x 99.985 1\n",
       {"elements.txt", "line 2", "1.00782x"}},
      {"comments only", "; a\n; b\n", {"elements.txt", "ends after 0 entries"}},
  };
  auto window = OpenWindow();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(QStringLiteral("elements.txt"));
    if (c.file) {
      ASSERT_TRUE(WriteFile(QStringLiteral("elements.txt"), c.file));
    }
    prompts.messages.clear();
    bool opened = false;
    QTimer::singleShot(0, [&] {
      if (auto* picker = qobject_cast<ElementPicker*>(QApplication::activeModalWidget())) {
        opened = true;
        picker->reject();
      }
    });
    ClickButton(window.get(), kBrButton);
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, QMessageBox::Warning);
    for (const char* part : c.said)
      EXPECT_TRUE(prompts.messages[0].text.contains(QString::fromUtf8(part)))
          << prompts.messages[0].text.toStdString() << " lacks " << part;
    EXPECT_EQ(Button(*window, kBrButton)->text(), QStringLiteral("Br"));
    EXPECT_EQ(window->slotTable[kBrSlot].symbol, "Br");

    ElementPicker picker(nullptr);
    EXPECT_EQ(picker.exec(), QDialog::Rejected);
    EXPECT_EQ(picker.selectedSymbol, "");
  }
}

}  // namespace
}  // namespace formivex
