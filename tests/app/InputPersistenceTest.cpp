#include <QDir>
#include <QFile>
#include <QSettings>
#include <functional>

#include "tests/app/AppFixture.h"
#include "uikit/SettingsStore.h"
#include "uikit/SettingsTable.h"

namespace formivex::test {
namespace {

using InputPersistenceTest = AppFixture;

QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// The keys stored under "Comp", read back from the settings file itself.
QStringList StoredKeys() {
  QSettings profile(Utf8(settings::kOrganization), QCoreApplication::applicationName());
  profile.beginGroup(Utf8(settings::kCompSection));
  return profile.childKeys();
}

QString Stored(const char* key) {
  QSettings profile(Utf8(settings::kOrganization), QCoreApplication::applicationName());
  return profile.value(Utf8(settings::kCompSection) + u'/' + QString::fromUtf8(key)).toString();
}

struct PersistenceCase {
  const char* name;
  std::function<void(CompositionDlg&)> actions;  // ends the window
  bool saved;
  const char* key;  // a key of "Comp" and the edit that shows it
  int editId;
  const char* stored;  // when saved
};

TEST_F(InputPersistenceTest, OkSavesWhatTheLastCalculateReadAndCancelSavesNothing) {
  using W = CompositionDlg;
  const std::vector<PersistenceCase> cases = {
      {"Enter at once saves the loaded inputs",
       [](W& w) { QTest::keyClick(Control(w, kOk), Qt::Key_Return); }, true, "Mass", kMassEdit,
       "138.0552"},
      {"Enter in an edit is OK, not Calculate",
       [](W& w) {
         Type(w, kMassEdit, "150.1");
         QTest::keyClick(Edit(w, kMassEdit), Qt::Key_Return);
       },
       true, "Mass", kMassEdit, "138.0552"},
      {"Calculate then Enter saves the new mass",
       [](W& w) {
         Type(w, kMassEdit, "150.1");
         Click(w, kCalculate);
         Edit(w, kToleranceEdit)->setFocus();
         QTest::keyClick(Edit(w, kToleranceEdit), Qt::Key_Enter);
       },
       true, "Mass", kMassEdit, "150.1"},
      {"edits after the last Calculate are not saved",
       [](W& w) {
         Type(w, kCMaxEdit, "20");
         Click(w, kCalculate);
         Type(w, kCMaxEdit, "25");
         Click(w, kOk);
       },
       true, "C_max", kCMaxEdit, "20"},
      {"an empty field stays empty",
       [](W& w) {
         Type(w, kToleranceEdit, "");
         Click(w, kCalculate);
         Click(w, kOk);
       },
       true, "Tolerance", kToleranceEdit, ""},
      {"a text is stored as typed",
       [](W& w) {
         Type(w, 1007, "12abc");
         Click(w, kCalculate);
         Click(w, kOk);
       },
       true, "H_max", 1007, "12abc"},
      {"Cancel button",
       [](W& w) {
         Type(w, kMassEdit, "150.1");
         Click(w, kCalculate);
         Click(w, kCancel);
       },
       false, "Mass", kMassEdit, nullptr},
      {"Esc",
       [](W& w) {
         Type(w, kMassEdit, "150.1");
         Click(w, kCalculate);
         QTest::keyClick(Edit(w, kMassEdit), Qt::Key_Escape);
       },
       false, "Mass", kMassEdit, nullptr},
      {"close box",
       [](W& w) {
         Type(w, kMassEdit, "150.1");
         Click(w, kCalculate);
         w.close();
       },
       false, "Mass", kMassEdit, nullptr},
  };

  for (const PersistenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearSettings();
    {
      auto window = OpenWindow();
      c.actions(*window);
      EXPECT_FALSE(window->isVisible());
      EXPECT_EQ(window->result(), c.saved ? QDialog::Accepted : QDialog::Rejected);
    }
    if (!c.saved) {
      EXPECT_TRUE(StoredKeys().isEmpty());
      continue;
    }
    EXPECT_EQ(StoredKeys().size(), 31);
    EXPECT_EQ(Stored(c.key), QString::fromUtf8(c.stored));

    // The next run shows the stored text, not the default.
    auto next = OpenWindow();
    EXPECT_EQ(Edit(*next, c.editId)->text(), QString::fromUtf8(c.stored));
  }
}

TEST_F(InputPersistenceTest, StoredTextsReachTheEditsUnchanged) {
  struct Case {
    const char* key;
    int editId;
    QString stored;
  };
  const std::vector<Case> cases = {
      {"Mass", kMassEdit, QString(40000, u'1')},  // longer than an edit's usual limit
      {"H_max", 1007, QString()},
      {"C_min", 1002, QStringLiteral(" 7 ")},
      {"Charge", kChargeEdit, QStringLiteral("-1,5")},
  };
  {
    QSettings profile(Utf8(settings::kOrganization), QCoreApplication::applicationName());
    for (const Case& c : cases)
      profile.setValue(Utf8(settings::kCompSection) + u'/' + QString::fromUtf8(c.key), c.stored);
  }
  auto window = OpenWindow();
  for (const Case& c : cases) EXPECT_EQ(Edit(*window, c.editId)->text(), c.stored) << c.key;
  EXPECT_EQ(Edit(*window, kToleranceEdit)->text(), "10");  // missing key: its default
}

TEST_F(InputPersistenceTest, PruningAndSubstitutionNeverReachTheSettings) {
  {
    auto window = OpenWindow();
    Click(*window, kCalculate);  // lowers C's maximum to 11
    window->slotTable[13].symbol = std::string("I");
    Click(*window, kOk);
  }
  EXPECT_EQ(Stored("C_max"), "30");
  EXPECT_EQ(Stored("Br_max"), "0");
  auto next = OpenWindow();
  EXPECT_EQ(Button(*next, 1054)->text(), "Br");
}

// A profile that cannot be written is not passed over in silence: OK says where and why, then
// ends as before.
TEST_F(InputPersistenceTest, SettingsThatCannotBeSavedSaySo) {
  const QString file = SettingsStore().fileName();
  ASSERT_FALSE(file.isEmpty());
  QFile::remove(file);
  ASSERT_TRUE(QDir().mkpath(file));  // the settings file's name taken by a folder
  {
    auto window = OpenWindow();
    Type(*window, kMassEdit, "150.1");
    Click(*window, kCalculate);
    Click(*window, kOk);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
  }
  EXPECT_TRUE(QDir(file).removeRecursively());
  ASSERT_EQ(prompts.messages.size(), 1u);
  const QString text = prompts.messages[0].text;
  EXPECT_EQ(prompts.messages[0].icon, QMessageBox::Warning);
  EXPECT_TRUE(text.contains(QDir::toNativeSeparators(file))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("folder"))) << text.toStdString();
  EXPECT_TRUE(text.startsWith(QStringLiteral("The settings could not be saved")))
      << text.toStdString();

  // Saved normally again once the folder is gone.
  prompts.messages.clear();
  {
    auto window = OpenWindow();
    Click(*window, kOk);
  }
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(StoredKeys().size(), 31);
}

}  // namespace
}  // namespace formivex::test
