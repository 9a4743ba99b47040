// One query so wide that its search runs for hours: Cancel and closing the window stop it
// inside the search, not after it.
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

#include "tests/finderui/FinderFixture.h"

namespace formivex::test {
namespace {

using QueryStopTest = FinderFixture;

// Fourteen elements of 0-100000 atoms at m/z 5000: the walk takes hours.
void StartEndlessQuery(FinderWindow& window) {
  QueryPanel* panel = window.queryPanel();
  FinderInputs inputs = panel->inputs();
  inputs.mz = "5000";
  inputs.elements = ElementRowsOfRanges(
      "C0-100000 H0-100000 N0-100000 O0-100000 F0-100000 Na0-100000 Si0-100000 P0-100000 "
      "S0-100000 Cl0-100000 Br0-100000 K0-100000 I0-100000 B0-100000");
  panel->showInputs(inputs);
  QTest::mouseClick(panel->findButton(), Qt::LeftButton);
  ASSERT_TRUE(window.running());
  // Well inside the search by now.
  QTest::qWait(300);
  ASSERT_TRUE(window.running());
}

TEST_F(QueryStopTest, CancelStopsTheRunningQuery) {
  auto window = OpenWindow();
  StartEndlessQuery(*window);
  QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
  // Generous: the search looks at the flag every few thousand steps.
  ASSERT_TRUE(WaitForRun(*window, 10000));
  EXPECT_EQ(window->statusLabel()->text(), "Search cancelled.");
  EXPECT_FALSE(window->cancelButton()->isVisible());
}

TEST_F(QueryStopTest, ClosingTheWindowStopsTheRunningQuery) {
  auto window = OpenWindow();
  StartEndlessQuery(*window);
  QElapsedTimer clock;
  clock.start();
  EXPECT_TRUE(window->close());
  window.reset();  // waits for the worker
  EXPECT_LT(clock.elapsed(), 10000);
}

}  // namespace
}  // namespace formivex::test
