// A long search stops on Esc or the close box: the rows found so far stay listed and the
// counters say where it stopped.
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QSettings>
#include <QTimer>
#include <QWindow>

#include "tests/app/AppFixture.h"
#include "uikit/SettingsTable.h"

namespace formivex::test {
namespace {

class SearchStopTest : public AppFixture {
 protected:
  static QString Counter(const CompositionDlg& window, int id) {
    return qobject_cast<QLabel*>(Control(window, id))->text();
  }

  // Billions of hits: without a stop this search would run for hours (the test would time out).
  static void TypeEndlessSearch(const CompositionDlg& window) {
    Type(window, kMassEdit, "2000");
    Type(window, kToleranceEdit, "1000000");
    Type(window, kCMaxEdit, "200");
    Type(window, 1007, "400");  // H max
    Type(window, 1011, "60");   // N max
    Type(window, 1017, "60");   // O max
  }
};

TEST_F(SearchStopTest, EscOrTheCloseBoxStopsTheSearchKeepingItsRows) {
  struct Case {
    const char* name;
    bool closeBox;
  };
  for (const Case c : {Case{"Esc", false}, Case{"close box", true}}) {
    SCOPED_TRACE(c.name);
    ClearSettings();
    auto window = OpenWindow();
    TypeEndlessSearch(*window);
    bool ranDuringSearch = false;
    // Late enough for rows to be listed, early enough that the search is far from done.
    QTimer::singleShot(300, window.get(), [&] {
      ranDuringSearch = window->searching();
      if (c.closeBox) {
        window->close();
      } else {
        QTest::keyClick(Edit(*window, kMassEdit), Qt::Key_Escape);
      }
    });
    Click(*window, kCalculate);
    ASSERT_TRUE(ranDuringSearch);
    EXPECT_FALSE(window->searching());

    // The rows so far stay; the counters stand at the last row listed.
    const int rows = window->resultsList->itemCount();
    ASSERT_GT(rows, 0);
    EXPECT_NE(window->resultsList->itemText(0, 0), QStringLiteral("No matches"));
    EXPECT_EQ(Counter(*window, kHitCount), QString::number(rows));
    EXPECT_GE(Counter(*window, kSearchedCount).toLongLong(), rows);
    EXPECT_TRUE(prompts.messages.empty());

    // Esc only stops; the close box then closes as it always does, saving nothing.
    EXPECT_EQ(window->isVisible(), !c.closeBox);
    if (c.closeBox) {
      EXPECT_EQ(window->result(), QDialog::Rejected);
    }
    QSettings profile(QString::fromUtf8(settings::kOrganization.data(),
                                        static_cast<qsizetype>(settings::kOrganization.size())),
                      QCoreApplication::applicationName());
    EXPECT_TRUE(profile.allKeys().isEmpty());
  }
}

// Keys a user presses reach the window system's window first, then the focused control: Esc
// sent that way stops the search whichever control has focus, as does the window's close box.
TEST_F(SearchStopTest, EscThroughTheWindowStopsTheSearchWhicheverControlHasFocus) {
  enum class Send { EscOnField, EscOnList, CloseBox };
  struct Case {
    const char* name;
    Send send;
  };
  for (const Case c : {Case{"Esc, focus on the mass field", Send::EscOnField},
                       Case{"Esc, focus on the results list", Send::EscOnList},
                       Case{"close box", Send::CloseBox}}) {
    SCOPED_TRACE(c.name);
    ClearSettings();
    auto window = OpenWindow();
    TypeEndlessSearch(*window);
    QWidget* focus =
        c.send == Send::EscOnList ? Control(*window, kResultsList) : Edit(*window, kMassEdit);
    focus->setFocus();
    bool ranDuringSearch = false;
    QWidget* focusedAtEsc = nullptr;
    QTimer::singleShot(300, window.get(), [&] {
      ranDuringSearch = window->searching();
      focus->setFocus();
      focusedAtEsc = QApplication::focusWidget();
      QWindow* handle = window->windowHandle();
      if (c.send == Send::CloseBox) {
        QCloseEvent closeRequest;
        QCoreApplication::sendEvent(handle, &closeRequest);
      } else {
        QTest::keyClick(handle, Qt::Key_Escape);
      }
    });
    // A search that is not stopped would run for hours: this guard ends the test instead.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, window.get(), [&] { window->reject(); });
    guard.start(60000);
    Click(*window, kCalculate);
    ASSERT_TRUE(guard.isActive()) << "the search ran until the guard stopped it";
    guard.stop();
    ASSERT_TRUE(ranDuringSearch);
    EXPECT_EQ(focusedAtEsc, focus);
    EXPECT_FALSE(window->searching());
    const int rows = window->resultsList->itemCount();
    ASSERT_GT(rows, 0);
    EXPECT_NE(window->resultsList->itemText(0, 0), QStringLiteral("No matches"));
    EXPECT_EQ(Counter(*window, kHitCount), QString::number(rows));
    EXPECT_EQ(window->isVisible(), c.send != Send::CloseBox);
  }
}

TEST_F(SearchStopTest, AfterAStopTheNextCalculateRunsInFull) {
  auto window = OpenWindow();
  TypeEndlessSearch(*window);
  QTimer::singleShot(100, window.get(),
                     [&] { QTest::keyClick(Edit(*window, kMassEdit), Qt::Key_Escape); });
  Click(*window, kCalculate);
  ASSERT_TRUE(window->isVisible());

  // The worked example: every one of its rows, and its full counts.
  Type(*window, kMassEdit, "138.0552");
  Type(*window, kToleranceEdit, "10");
  Type(*window, kCMaxEdit, "30");
  Type(*window, 1007, "50");
  Type(*window, 1011, "5");
  Type(*window, 1017, "10");
  Click(*window, kCalculate);
  EXPECT_EQ(window->resultsList->itemCount(), 7);
  EXPECT_EQ(Counter(*window, kSearchedCount), "30619");
  EXPECT_EQ(Counter(*window, kHitCount), "7");
}

}  // namespace
}  // namespace formivex::test
