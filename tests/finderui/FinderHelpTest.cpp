// What helps a chemist along in the Finder: a session that ended abnormally said at the next
// start with the default box offered, F1 for the user's guide, the elements from the isotope
// cluster as `find --elements auto` takes them, and a hinted element added in one click.
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include "finderui/CandidateDetailsPanel.h"
#include "finderui/ElementTableWidget.h"
#include "finderui/FinderInputStore.h"
#include "finderui/UserGuide.h"
#include "scoring/ElementHints.h"
#include "tests/finderui/FinderFixture.h"

namespace formivex::test {
namespace {

using FinderHelpTest = FinderFixture;

const std::vector<IsotopePeak> kDiclofenac = {
    {296.0244, 100}, {297.0277, 15.5}, {298.0213, 64.8}, {299.0246, 10.2}, {300.0186, 10.4}};
const QString kDiclofenacText = QStringLiteral(
    "296.0244\t100\n297.0277\t15.5\n298.0213\t64.8\n299.0246\t10.2\n300.0186\t10.4\n");
const char* kHalogens = "C0-170 H0-300 N0-60 O0-80 P0-10 S0-15 F0-20 Cl0-10 Br0-6 I0-6";

TEST_F(FinderHelpTest, AnAbnormalEndIsSaidAndTheDefaultBoxOffered) {
  {
    FinderInputStore store;
    FinderInputs inputs = DefaultFinderInputs();
    inputs.elements = ElementRowsOfRanges(kHalogens);
    store.save(inputs);
    store.sync();
  }
  {
    auto window = OpenWindow();  // a first start, then a normal end: nothing to say
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(window->abnormalEndNote().isEmpty());
  }
  {
    auto window = OpenWindow();
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(window->queryPanel()->inputs().elements, ElementRowsOfRanges(kHalogens));
  }
  // A session the system ended leaves its mark.
  FinderInputStore().setSessionRunning(true);
  auto window = OpenWindow();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(prompts.messages[0].text.contains("ended abnormally"))
      << prompts.messages[0].text.toStdString();
  EXPECT_TRUE(prompts.messages[0].text.contains("Cl0-10"))
      << prompts.messages[0].text.toStdString();
  // OK takes the default box, and the status says so.
  EXPECT_EQ(window->queryPanel()->inputs().elements, DefaultFinderInputs().elements);
  EXPECT_TRUE(window->statusLabel()->text().contains("The default elements are set"));
}

TEST_F(FinderHelpTest, F1OpensTheUsersGuide) {
  std::vector<QUrl> opened;
  UserGuide::setOpener([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  auto window = OpenWindow();
  QTest::keyClick(window->resultsView(), Qt::Key_F1);
  UserGuide::setOpener({});
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(opened[0].toLocalFile().endsWith("README.md")) << opened[0].toString().toStdString();
  EXPECT_TRUE(QFileInfo(opened[0].toLocalFile()).isFile());
}

TEST_F(FinderHelpTest, AutoElementsAreTheToolsAndAHintIsAddedInOneClick) {
  auto window = OpenWindow();
  QueryPanel* panel = window->queryPanel();
  Type(panel->mzEdit(), QStringLiteral("296.0244"));  // diclofenac [M+H]+, default box
  QTest::keyClick(panel->mzEdit(), Qt::Key_Return);
  ASSERT_TRUE(WaitForRun(*window));
  QApplication::clipboard()->setText(kDiclofenacText);
  QTest::mouseClick(
      window->detailsPanel()->findChild<QPushButton*>(QStringLiteral("pasteAndScore")),
      Qt::LeftButton);
  ASSERT_TRUE(WaitForRun(*window));
  QPushButton* add = window->detailsPanel()->addHintsButton();
  ASSERT_TRUE(add->isVisible());
  EXPECT_EQ(add->text(), "Add Cl0-2 to the elements and search again");

  QTest::mouseClick(add, Qt::LeftButton);
  ASSERT_TRUE(WaitForRun(*window));
  const std::vector<ElementRowText> rows = panel->elementTable()->rows();
  EXPECT_NE(std::find(rows.begin(), rows.end(), ElementRowText{"Cl", "0", "2"}), rows.end());
  // Searched again with the pasted cluster: the dichloro formula leads.
  const QModelIndex current = window->resultsView()->currentIndex();
  EXPECT_EQ(current.sibling(current.row(), CandidateTableModel::Formula).data().toString(),
            "C14H11Cl2NO2");
  EXPECT_FALSE(add->isVisible());

  // Auto: the command line's box for this cluster.
  panel->elementTable()->setRows(ElementRowsOfRanges("C0-10 H0-20"));
  ASSERT_TRUE(window->applyAutoElements());
  EXPECT_EQ(panel->elementTable()->rows(),
            ElementRowsOfRanges(AutoElementRanges(ReadElementHints(kDiclofenac))));
}

}  // namespace
}  // namespace formivex::test
