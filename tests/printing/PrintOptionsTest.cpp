// The print options: construction values and loading "Rezevedo Globals" for the printer.
#include <gtest/gtest.h>

#include <functional>

#include "printing/ListPrinter.h"
#include "printing/PrintOptions.h"
#include "tests/support/TestSettings.h"
#include "uikit/SettingsStore.h"
#include "uikit/SettingsTable.h"

namespace formivex {
namespace {

// Checks the values PrintOptions starts with and those LoadPrintOptions makes from the settings
// store for its two readers, the printer and the dialog. Tests write keys through a SettingsStore,
// sync it and then load, so values travel through the profile as they do between a dialog and a
// print run. Options turns the result into one text, with the flags before the first bar and fonts
// and colours after it, and the tests compare the whole text or one side of it. The fixture clears
// the settings around each test.
const QColor kWhite(255, 255, 255);
const QColor kRed(255, 0, 0);

/// Every option of a printer as one comparable text.
QString Options(const PrintOptions& p) {
  // Each arg call fills the lowest number still open, so the calls must keep the order of the
  // markers. Flags come out as 1 or 0. Tests cut the text at " |" and match its beginning or end,
  // so a change of layout affects them too.
  return QStringLiteral(
             "RC%1 TC%2 CS%3 LS%4 PH%5 PF%6 HB%7 FB%8 %9 | %10/%11 %12/%13 %14/%15 %16 %17")
      .arg(p.resizeColumns)
      .arg(p.truncateColumns)
      .arg(p.columnSeparator)
      .arg(p.lineSeparator)
      .arg(p.printHeader)
      .arg(p.printFooter)
      .arg(p.headerBackground)
      .arg(p.footerBackground)
      .arg(p.landscape ? "landscape" : "portrait")
      .arg(p.headerFace)
      .arg(p.headerPointSize)
      .arg(p.footerFace)
      .arg(p.footerPointSize)
      .arg(p.listFace)
      .arg(p.listPointSize)
      .arg(p.headerBackColour.name(), p.footerBackColour.name());
}

class PrintOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ClearSettings(); }
  void TearDown() override { test::ClearSettings(); }
};

TEST_F(PrintOptionsTest, ConstructionAndEmptyProfile) {
  // The flags are the same for a constructed object and an empty profile. Loading replaces the
  // faces and the white backgrounds, and raises the header from 10 to 12 points while footer and
  // list stay at 10.
  const PrintOptions constructed;
  EXPECT_EQ(
      Options(constructed),
      "RC0 TC1 CS1 LS0 PH1 PF1 HB0 FB0 portrait | Arial/10 Arial/10 Arial/10 #ffffff #ffffff");
  const ListPrinter printer;
  // A new ListPrinter holds no printer, and scaling a value without one gives -1.
  EXPECT_EQ(printer.heldPrinter(), nullptr);
  EXPECT_EQ(printer.scaleToPrinter(10), -1);

  EXPECT_EQ(Options(LoadPrintOptions(PrintOptionsReader::Printer)),
            "RC0 TC1 CS1 LS0 PH1 PF1 HB0 FB0 portrait | Times New Roman/12 Times New Roman/10 "
            "Times New Roman/10 #ff0000 #ff0000");
}

TEST_F(PrintOptionsTest, StoredValuesAreLoaded) {
  using namespace settings;
  // The first function writes the keys of a case and the second decides whether the loaded options
  // are right, so one loop serves flags, fonts and limits alike.
  struct Case {
    const char* name;
    std::function<void(SettingsStore&)> store;
    std::function<bool(const PrintOptions&)> holds;
  };
  // This is the longest face that is kept whole: adding "overflow" gives 262 characters, which
  // load as the same 254.
  const QString face254(254, QChar('f'));
  const std::vector<Case> cases = {
      {"any non-zero CheckPL is landscape",
       [](SettingsStore& s) { s.setInteger(kPrintSection, kCheckPL.key, 5); },
       [](const PrintOptions& p) { return p.landscape; }},
      {"a stored CheckPF of 0 does not turn the footer off",
       [](SettingsStore& s) { s.setInteger(kPrintSection, kCheckPF.key, 0); },
       [](const PrintOptions& p) { return p.printFooter; }},
      {"flags",
       [](SettingsStore& s) {
         // CheckPF and CheckPL are left out, so PF1 and portrait in the expected text are
         // defaults. The 7 stored for CheckPFR has to come out as FB1.
         s.setInteger(kPrintSection, kCheckRC.key, 1);
         s.setInteger(kPrintSection, kCheckTC.key, 0);
         s.setInteger(kPrintSection, kCheckCS.key, 0);
         s.setInteger(kPrintSection, kCheckLS.key, 1);
         s.setInteger(kPrintSection, kCheckPH.key, 0);
         s.setInteger(kPrintSection, kCheckPHR.key, 1);
         s.setInteger(kPrintSection, kCheckPFR.key, 7);
       },
       [](const PrintOptions& p) {
         // flags are bool: any non-zero value is on
         return Options(p).startsWith("RC1 TC0 CS0 LS1 PH0 PF1 HB1 FB1 portrait");
       }},
      {"fonts; height keys are not the printer's",
       [](SettingsStore& s) {
         s.setText(kPrintSection, kHeaderFont.face, "Arial");
         s.setInteger(kPrintSection, kHeaderFont.pointSize, 14);
         // The height must leave the header size at the 14 stored above, because the printer's
         // reader takes sizes from the point size keys.
         s.setInteger(kPrintSection, kHeaderFont.height, -40);
         s.setText(kPrintSection, kListFont.face, "Courier New");
         s.setInteger(kPrintSection, kListFont.pointSize, 8);
         s.setText(kPrintSection, kFooterFont.face, "");
         s.setInteger(kPrintSection, kFooterFont.pointSize, 9);
       },
       [](const PrintOptions& p) {
         return Options(p).endsWith("| Arial/14 /9 Courier New/8 #ff0000 #ff0000");
       }},
      {"a face of 254 characters is kept whole",
       [&](SettingsStore& s) { s.setText(kPrintSection, kListFont.face, face254); },
       [&](const PrintOptions& p) { return p.listFace == face254; }},
      {"a longer face is cut to 254 characters",
       [&](SettingsStore& s) { s.setText(kPrintSection, kHeaderFont.face, face254 + "overflow"); },
       [&](const PrintOptions& p) { return p.headerFace == face254; }},
      {"a number that is not one keeps the default",
       [](SettingsStore& s) { s.setText(kPrintSection, kListFont.pointSize, "big"); },
       [](const PrintOptions& p) { return p.listPointSize == 10; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A key left by the case before could make this one pass or fail wrongly.
    test::ClearSettings();
    {
      SettingsStore store;
      c.store(store);
      // The keys must be in the profile before LoadPrintOptions reads it, and the store is closed
      // right after.
      store.sync();
    }
    const PrintOptions loaded = LoadPrintOptions(PrintOptionsReader::Printer);
    EXPECT_TRUE(c.holds(loaded)) << Options(loaded).toStdString();
  }
}

TEST_F(PrintOptionsTest, OrientationIsCarried) {
  // The key is overwritten without clearing in between, so each 0 also shows that an earlier
  // landscape does not stick. The -3 counts as on, like other non-zero values.
  for (int landscape : {1, 0, -3, 0}) {
    SettingsStore store;
    store.setInteger(settings::kPrintSection, settings::kCheckPL.key, landscape);
    store.sync();
    EXPECT_EQ(LoadPrintOptions(PrintOptionsReader::Printer).landscape, landscape != 0);
  }
}

// The flags are written once for both readers, as 1 or 0, and read back by each.
TEST_F(PrintOptionsTest, StoredFlagsAreReadBackByBothReaders) {
  // Except for the footer background, the flags are set against their constructed values, so a key
  // that was not written or not read shows up as a default in the texts below.
  PrintOptions options;
  options.resizeColumns = true;
  options.truncateColumns = false;
  options.columnSeparator = false;
  options.lineSeparator = true;
  options.printHeader = false;
  options.printFooter = false;
  options.landscape = true;
  options.headerBackground = true;
  options.footerBackground = false;
  StorePrintFlags(options);
  const SettingsStore store;
  // Read as text to pin the stored form itself, which a numeric or boolean reading would hide.
  EXPECT_EQ(store.text(settings::kPrintSection, settings::kCheckRC.key, {}), QStringLiteral("1"));
  EXPECT_EQ(store.text(settings::kPrintSection, settings::kCheckTC.key, {}), QStringLiteral("0"));
  // Just the part before the first " |" is compared, because StorePrintFlags is given flags to
  // store and the readers fill in faces and sizes from their own defaults.
  EXPECT_EQ(Options(LoadPrintOptions(PrintOptionsReader::Dialog)).section(" |", 0, 0),
            "RC1 TC0 CS0 LS1 PH0 PF0 HB1 FB0 landscape");
  // The printer keeps its footer whatever "CheckPF" says.
  EXPECT_EQ(Options(LoadPrintOptions(PrintOptionsReader::Printer)).section(" |", 0, 0),
            "RC1 TC0 CS0 LS1 PH0 PF1 HB1 FB0 landscape");
}

}  // namespace
}  // namespace formivex
