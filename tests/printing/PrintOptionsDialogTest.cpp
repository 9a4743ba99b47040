// The print options dialog, driven through its real widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPaintEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>

#include "printing/PrintOptionsDialog.h"
#include "tests/printing/ScriptedPrintPrompts.h"
#include "tests/support/TestSettings.h"
#include "uikit/DialogTemplate.h"
#include "uikit/SettingsStore.h"
#include "uikit/SettingsTable.h"

namespace formivex {
namespace {

using settings::kPrintSection;

// Opens the print options dialog, clicks its controls by the numeric ids below and compares the
// ticks, the fonts and options the dialog holds, and the keys in the settings store. StoredChecks
// and Ticks list nine values in the same order, so one expected text serves for both. Check keys
// reach the store when the dialog closes or is destroyed, while font keys are written as soon as a
// font is chosen. The fixture's prompts answer the font dialogs, and its setup and teardown clear
// the settings.
constexpr int kOk = 1, kCancel = 2, kHeaderFontButton = 1094, kFooterFontButton = 1093,
              kListFontButton = 1098, kSample = 1001, kPrintHeader = 1088, kPrintFooter = 1095,
              kColumnSeparator = 1091, kLineSeparator = 1090, kResizeColumns = 1089,
              kTruncateColumns = 1087, kLandscape = 1092, kHeaderBackground = 1096,
              kFooterBackground = 1097;

/// The nine check keys in their stored order, as "CS LS PH PL RC TC PF PFR PHR" values.
QString StoredChecks() {
  using namespace settings;
  // A new store is opened for each call, so the values are those stored at that moment. The
  // default of -1 marks a key that is absent, since the dialog writes 0 or 1.
  const SettingsStore store;
  QStringList values;
  for (const PrintIntKey* key : {&kCheckCS, &kCheckLS, &kCheckPH, &kCheckPL, &kCheckRC, &kCheckTC,
                                 &kCheckPF, &kCheckPFR, &kCheckPHR})
    values << QString::number(store.integer(kPrintSection, key->key, -1));
  return values.join(' ');
}

/// Which check boxes of the dialog are ticked, in the same order.
QString Ticks(const PrintOptionsDialog& dialog) {
  QStringList values;
  // The ids must name check boxes and keep the order of StoredChecks, because the cast is
  // unchecked and the two texts are compared with the same expected value.
  for (int id : {kColumnSeparator, kLineSeparator, kPrintHeader, kLandscape, kResizeColumns,
                 kTruncateColumns, kPrintFooter, kFooterBackground, kHeaderBackground})
    values << (static_cast<QCheckBox*>(DialogTemplate::ControlById(&dialog, id))->isChecked()
                   ? QStringLiteral("1")
                   : QStringLiteral("0"));
  return values.join(' ');
}

// The assertion returns from this function alone, so after a missing control the calling test
// still runs on.
void Click(PrintOptionsDialog& dialog, int id) {
  QWidget* control = DialogTemplate::ControlById(&dialog, id);
  ASSERT_NE(control, nullptr) << id;
  // The click lands near the left edge, where a check box has its mark. The middle of a wide check
  // box can lie beyond its text, where a click does not count.
  QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(5, control->height() / 2));
}

/// Records the dialog's paint events that reach into the sample box.
class SamplePaints : public QObject {
 public:
  // The filter keeps a reference to the dialog, so the recorder must be declared after it and thus
  // be destroyed before it.
  explicit SamplePaints(PrintOptionsDialog& dialog) : dialog_(dialog) {
    dialog.installEventFilter(this);
  }
  int count = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &dialog_ && event->type() == QEvent::Paint) {
      // The margins leave out the frame and title of the box: from 100 by 80 pixels, 76 by 48
      // remain. A repaint that touches just the border is not counted.
      const QRect inside = dialog_.sampleRect.adjusted(12, 20, -12, -12);
      if (static_cast<QPaintEvent*>(event)->region().intersects(inside)) ++count;
    }
    // Returning false passes the event on, so the dialog still paints itself while being watched.
    return false;
  }

 private:
  PrintOptionsDialog& dialog_;
};

class PrintOptionsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ClearSettings(); }
  void TearDown() override { test::ClearSettings(); }

  // Writes one print key and syncs, so a dialog constructed afterwards reads it.
  static void Store(std::string_view key, int value) {
    SettingsStore store;
    store.setInteger(kPrintSection, key, value);
    store.sync();
  }

  // The font member is the answer of the next font dialog, and resetting it plays a user who
  // cancels.
  test::ScriptedPrintPrompts prompts;
};

TEST_F(PrintOptionsDialogTest, EmptyProfileOpensWithTheDialogDefaults) {
  PrintOptionsDialog dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dialog"));
  // In the order of StoredChecks, both backgrounds are off and the rest is on. These defaults
  // differ from the printer's for the same empty profile, which has line separators, column
  // resizing and landscape off.
  EXPECT_EQ(Ticks(dialog), "1 1 1 1 1 1 1 0 0");
  for (const QFont* font : {&dialog.headerFont, &dialog.footerFont, &dialog.listFont}) {
    EXPECT_EQ(font->family(), QStringLiteral("Times New Roman"));
    // The 12 here is a height in pixels, held apart from the 12 points that options() reports
    // below.
    EXPECT_EQ(font->pixelSize(), 12);
  }
  EXPECT_EQ(dialog.options().headerPointSize, 12);
  EXPECT_EQ(dialog.options().footerPointSize, 12);
  EXPECT_EQ(dialog.options().listPointSize, 12);
  EXPECT_EQ(dialog.sampleBox, DialogTemplate::ControlById(&dialog, kSample));
  EXPECT_EQ(dialog.sampleBox->title(), QStringLiteral("Sample"));
  EXPECT_EQ(dialog.sampleRect, dialog.sampleBox->geometry());
  // Nothing is written before the dialog closes.
  EXPECT_EQ(StoredChecks(), "-1 -1 -1 -1 -1 -1 -1 -1 -1");
}

TEST_F(PrintOptionsDialogTest, StoredValuesOpenTheDialog) {
  using namespace settings;
  // Two flags go against the defaults: the line separator is the second value in the tick text and
  // the header background the last one.
  Store(kCheckLS.key, 0);
  Store(kCheckPHR.key, 1);
  Store(kListFont.pointSize, 9);
  {
    SettingsStore store;
    // A face of 40 characters is cut to 31 when the dialog loads it.
    store.setText(kPrintSection, kFooterFont.face, QString(40, QChar('W')));
    // The stored height is negative and the dialog uses its size without the sign, so -16 gives a
    // font 16 pixels high.
    store.setInteger(kPrintSection, kFooterFont.height, -16);
    store.sync();
  }
  PrintOptionsDialog dialog(nullptr);
  EXPECT_EQ(Ticks(dialog), "1 0 1 1 1 1 1 0 1");
  EXPECT_EQ(dialog.footerFont.family(), QString(31, QChar('W')));
  EXPECT_EQ(dialog.footerFont.pixelSize(), 16);
  // The sizes handed to the list printer are not read from the profile.
  EXPECT_EQ(dialog.options().listPointSize, 12);
  // No header size was stored, so this is the plain default, whereas the list size above stays 12
  // despite the stored 9.
  EXPECT_EQ(dialog.options().headerPointSize, 12);
}

TEST_F(PrintOptionsDialogTest, CheckKeysAreWrittenOnOkAndOnCancel) {
  struct Case {
    const char* name;
    std::vector<int> clicks;
    int button;
    QString stored;  // CS LS PH PL RC TC PF PFR PHR
  };
  // After a click on each box, OK inverts the nine values. Cancel still stores the five flags that
  // shape the sample as 0, but resizing and truncating keep 1 and the two backgrounds keep 0,
  // because those four are taken over on OK.
  const std::vector<Case> cases = {
      {"OK untouched", {}, kOk, "1 1 1 1 1 1 1 0 0"},
      {"Cancel untouched", {}, kCancel, "1 1 1 1 1 1 1 0 0"},
      {"OK after every box",
       {kColumnSeparator, kLineSeparator, kPrintHeader, kLandscape, kResizeColumns,
        kTruncateColumns, kPrintFooter, kFooterBackground, kHeaderBackground},
       kOk,
       "0 0 0 0 0 0 0 1 1"},
      // boxes that change the sample flip their flag at once, so Cancel stores them too
      {"Cancel after every box",
       {kColumnSeparator, kLineSeparator, kPrintHeader, kLandscape, kResizeColumns,
        kTruncateColumns, kPrintFooter, kFooterBackground, kHeaderBackground},
       kCancel,
       "0 0 0 0 1 1 0 0 0"},
      {"Cancel after a box clicked twice",
       {kPrintHeader, kPrintHeader},
       kCancel,
       "1 1 1 1 1 1 1 0 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ClearSettings();
    {
      PrintOptionsDialog dialog(nullptr);
      dialog.show();
      for (int id : c.clicks) Click(dialog, id);
      // A spy records from its construction on, so it has to exist before the closing click.
      QSignalSpy finished(&dialog, &QDialog::finished);
      Click(dialog, c.button);
      ASSERT_EQ(finished.count(), 1);
      EXPECT_EQ(finished.first().first().toInt(),
                c.button == kOk ? QDialog::Accepted : QDialog::Rejected);
      // Read while the dialog still exists, which shows that closing it writes the keys. The
      // second check after the scope shows that destruction does not change them.
      EXPECT_EQ(StoredChecks(), c.stored);
    }
    EXPECT_EQ(StoredChecks(), c.stored) << "after destruction";
    // A new dialog must show as ticks what the previous one stored, which closes the round from
    // click to profile and back.
    PrintOptionsDialog reopened(nullptr);
    EXPECT_EQ(Ticks(reopened), c.stored);
  }
}

TEST_F(PrintOptionsDialogTest, ADialogDestroyedWithoutClosingStoresItsChecks) {
  {
    // No button is clicked, so leaving the scope is what stores the flags, including the footer
    // already switched off.
    PrintOptionsDialog dialog(nullptr);
    dialog.show();
    Click(dialog, kPrintFooter);
  }
  EXPECT_EQ(StoredChecks(), "1 1 1 1 1 1 0 0 0");
}

TEST_F(PrintOptionsDialogTest, ChoosingAFontWritesItsKeys) {
  using namespace settings;
  // Pointers to members let one loop body check the header, footer and list font, together with
  // the point size and keys that belong to each.
  struct Case {
    int button;
    const PrintFontKeys* keys;
    QFont PrintOptionsDialog::*font;
    int PrintOptions::*pointSize;
  };
  const std::vector<Case> cases = {
      {kHeaderFontButton, &settings::kHeaderFont, &PrintOptionsDialog::headerFont,
       &PrintOptions::headerPointSize},
      {kFooterFontButton, &settings::kFooterFont, &PrintOptionsDialog::footerFont,
       &PrintOptions::footerPointSize},
      {kListFontButton, &settings::kListFont, &PrintOptionsDialog::listFont,
       &PrintOptions::listPointSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys->face.data());
    test::ClearSettings();
    PrintOptionsDialog dialog(nullptr);
    dialog.show();

    prompts.font.reset();  // cancelled: nothing changes
    Click(dialog, c.button);
    // The font dialog is offered the font in use, even when the user then cancels.
    EXPECT_EQ(prompts.lastInitialFont.family(), QStringLiteral("Times New Roman"));
    EXPECT_EQ((dialog.*c.font).family(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(dialog.options().*c.pointSize, 12);
    // This store stays open over the second click and is read again below, so it has to see what
    // the dialog writes in the meantime.
    SettingsStore store;
    EXPECT_EQ(store.text(kPrintSection, c.keys->face, "none"), "none");

    QFont chosen(QStringLiteral("Liberation Mono 0123456789 0123456789"));  // 37 characters
    // The fraction is dropped for the point size, giving 14, while the height is worked out from
    // the full 14.5: 14.5 * 96 / 72 = 19.33, stored as -19.
    chosen.setPointSizeF(14.5);
    prompts.font = chosen;
    Click(dialog, c.button);
    const QString face31 = QStringLiteral("Liberation Mono 0123456789 0123");
    EXPECT_EQ((dialog.*c.font).family(), face31);
    EXPECT_EQ(dialog.options().*c.pointSize, 14);
    EXPECT_EQ(store.text(kPrintSection, c.keys->face, "none"), face31);
    EXPECT_EQ(store.integer(kPrintSection, c.keys->pointSize, 0), 14);
    EXPECT_EQ(store.integer(kPrintSection, c.keys->height, 0), -19);  // 14.5 pt at 96 dpi

    // Cancel keeps the font keys already written; the next dialog starts from them.
    Click(dialog, kCancel);
    PrintOptionsDialog reopened(nullptr);
    EXPECT_EQ((reopened.*c.font).family(), face31);
    // The height key of -19 gives the reopened dialog its pixel size, while the point size falls
    // back to 12 because that key is not read here.
    EXPECT_EQ((reopened.*c.font).pixelSize(), 19);
    EXPECT_EQ(reopened.options().*c.pointSize,
              12);  // the pointsize key is for the list printer only
  }
  // Three fonts with one cancelled and one answered dialog each make six. Reopening the options
  // dialog asks for no font.
  EXPECT_EQ(prompts.fontDialogs, 6);
}

TEST_F(PrintOptionsDialogTest, OkResultIsTheOwnersOptions) {
  PrintOptions owned = LoadPrintOptions(PrintOptionsReader::Printer);
  PrintOptionsDialog dialog(nullptr);
  // Run it modally, as the owners do, answering from inside the event loop.
  QFont chosen(QStringLiteral("Courier New"));
  chosen.setPointSize(9);
  prompts.font = chosen;
  // exec() blocks until the dialog closes, so the clicks are queued first and run once its event
  // loop is turning.
  QTimer::singleShot(0, [&] {
    auto* modal = qobject_cast<PrintOptionsDialog*>(QApplication::activeModalWidget());
    ASSERT_EQ(modal, &dialog);
    Click(*modal, kListFontButton);
    Click(*modal, kPrintFooter);
    Click(*modal, kResizeColumns);
    Click(*modal, kHeaderBackground);
    Click(*modal, kOk);
  });
  ASSERT_EQ(dialog.exec(), QDialog::Accepted);
  owned = dialog.options();
  // Resizing, the footer and the header background were clicked and are inverted. The other flags
  // keep the dialog's defaults, so the result is complete and can replace the owner's options as a
  // whole.
  EXPECT_FALSE(owned.resizeColumns);
  EXPECT_TRUE(owned.truncateColumns);
  EXPECT_TRUE(owned.columnSeparator);
  EXPECT_FALSE(owned.printFooter);
  EXPECT_TRUE(owned.lineSeparator);
  EXPECT_TRUE(owned.printHeader);
  EXPECT_TRUE(owned.headerBackground);
  EXPECT_FALSE(owned.footerBackground);
  EXPECT_TRUE(owned.landscape);
  EXPECT_EQ(owned.listFace, QStringLiteral("Courier New"));
  EXPECT_EQ(owned.listPointSize, 9);
  EXPECT_EQ(owned.headerFace, QStringLiteral("Times New Roman"));
  EXPECT_EQ(owned.headerPointSize, 12);
  EXPECT_EQ(owned.footerPointSize, 12);
  EXPECT_EQ(owned.headerBackColour, QColor(255, 0, 0));
  EXPECT_EQ(owned.footerBackColour, QColor(255, 0, 0));
}

TEST_F(PrintOptionsDialogTest, LandscapeWidensTheSampleBy20Pixels) {
  struct Case {
    int stored;  // CheckPL
    int widening;
  };
  // A profile stored as portrait opens with the narrow sample, and the first click widens it. One
  // stored as landscape opens wide, so the same click takes 20 pixels away.
  for (const Case& c : std::vector<Case>{{0, 20}, {1, -20}}) {
    SCOPED_TRACE(c.stored);
    Store(settings::kCheckPL.key, c.stored);
    PrintOptionsDialog dialog(nullptr);
    dialog.show();
    const QRect opened = dialog.sampleBox->geometry();
    Click(dialog, kLandscape);
    // The change is split over both sides, 10 pixels each, so the box keeps its centre, top and
    // bottom.
    EXPECT_EQ(dialog.sampleBox->geometry(), opened.adjusted(-c.widening / 2, 0, c.widening / 2, 0));
    EXPECT_EQ(dialog.sampleRect, dialog.sampleBox->geometry());
    Click(dialog, kLandscape);
    EXPECT_EQ(dialog.sampleBox->geometry(), opened);
  }
}

TEST_F(PrintOptionsDialogTest, SampleFollowsTheBoxesThatShapeIt) {
  struct Case {
    int box;
    bool changesSample;
  };
  const std::vector<Case> cases = {
      {kPrintHeader, true},      {kPrintFooter, true},       {kColumnSeparator, true},
      {kLineSeparator, true},    {kLandscape, true},         {kResizeColumns, false},
      {kTruncateColumns, false}, {kHeaderBackground, false}, {kFooterBackground, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    test::ClearSettings();
    PrintOptionsDialog dialog(nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Paints still pending from showing the dialog are handled here, so that they are not counted
    // as caused by the click.
    QApplication::processEvents();
    // The area is fixed before the click so that both pictures cover the same pixels. Landscape is
    // on by default and its click draws the box in by 10 pixels a side, which the 12-pixel margins
    // still allow for.
    const QRect inside = dialog.sampleRect.adjusted(12, 20, -12, -12);
    const QImage before = dialog.grab(inside).toImage();
    // Grabbing makes the dialog paint too, so the recorder is installed after the first picture
    // and its count is read before the second.
    SamplePaints paints(dialog);
    Click(dialog, c.box);
    QApplication::processEvents();
    EXPECT_EQ(paints.count > 0, c.changesSample) << "repaint of the sample";
    const QImage after = dialog.grab(inside).toImage();
    EXPECT_EQ(before != after, c.changesSample) << "picture of the sample";
  }
}

}  // namespace
}  // namespace formivex
