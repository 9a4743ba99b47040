// After Calculate, a field whose text was read differently from what was typed is marked with the
// value used; no message box, and what is computed is what the calculator always computed.
#include <QVariant>

#include "tests/app/AppFixture.h"

namespace formivex::test {
namespace {

class ReadingMarkTest : public AppFixture {
 protected:
  /// The value a mark names, or nothing when the edit is not marked.
  static std::optional<QString> Mark(const CompositionDlg& window, int id) {
    const QVariant readAs = Edit(window, id)->property(CompositionDlg::kReadAsProperty);
    if (!readAs.isValid()) return std::nullopt;
    return readAs.toString();
  }
};

TEST_F(ReadingMarkTest, FieldsReadDifferentlyAreMarkedWithTheValueUsed) {
  struct Case {
    const char* name;
    int id;
    const char* typed;
    const char* readAs;  ///< nullptr: read as typed, no mark
  };
  const std::vector<Case> cases = {
      {"decimal comma", kMassEdit, "195,0879", "195"},
      {"text after the number", kToleranceEdit, "10 mmu", "10"},
      {"no number", kChargeEdit, "one", "0"},
      {"empty field", 1002, "", "0"},                                // C min
      {"fraction in a count", 1011, "3.7", "3"},                     // N max
      {"count beyond 32 bits", 1017, "99999999999", "2147483647"},   // O max
      {"count below 32 bits", 1016, "-99999999999", "-2147483648"},  // O min
      {"double overflow", kMassEdit, "1e400", "1.7976931348623157e+308"},
      {"plain mass", kMassEdit, "138.0552", nullptr},
      {"exponent", kToleranceEdit, "1e1", nullptr},
      {"signed count with leading blanks", 1007, "  +12", nullptr},  // H max
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = OpenWindow();
    Type(*window, c.id, QString::fromUtf8(c.typed));
    Click(*window, kCalculate);
    const std::optional<QString> mark = Mark(*window, c.id);
    if (c.readAs) {
      ASSERT_TRUE(mark.has_value());
      EXPECT_EQ(*mark, QString::fromUtf8(c.readAs));
      EXPECT_EQ(Edit(*window, c.id)->toolTip(), QStringLiteral("Read as ") + c.readAs);
      EXPECT_FALSE(Edit(*window, c.id)->styleSheet().isEmpty());
    } else {
      EXPECT_FALSE(mark.has_value());
      EXPECT_TRUE(Edit(*window, c.id)->toolTip().isEmpty());
    }
    // The edit keeps what was typed, and no other field is marked.
    EXPECT_EQ(Edit(*window, c.id)->text(), QString::fromUtf8(c.typed));
    for (int other : {kMassEdit, kToleranceEdit, kChargeEdit, 1003, 1007}) {
      if (other != c.id) {
        EXPECT_FALSE(Mark(*window, other).has_value()) << other;
      }
    }
  }
}

TEST_F(ReadingMarkTest, MarksChangeNothingComputedAndShowNoMessage) {
  auto window = OpenWindow();
  Type(*window, kMassEdit, "138,0552");
  Type(*window, kToleranceEdit, "5000x");
  Click(*window, kCalculate);
  EXPECT_DOUBLE_EQ(window->measuredMass, 138.0);
  EXPECT_DOUBLE_EQ(window->toleranceMmu, 5000.0);
  const auto marked = window->resultsList->rowTexts();

  // The same numbers typed plainly give the same rows.
  auto plain = OpenWindow();
  Type(*plain, kMassEdit, "138");
  Type(*plain, kToleranceEdit, "5000");
  Click(*plain, kCalculate);
  EXPECT_EQ(plain->resultsList->rowTexts(), marked);
  EXPECT_FALSE(Mark(*plain, kMassEdit).has_value());
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ReadingMarkTest, MarksClearWhenEditedOrReadAsTypedAtTheNextCalculate) {
  auto window = OpenWindow();
  Type(*window, kMassEdit, "195,0879");
  Type(*window, kCMaxEdit, "12abc");
  Click(*window, kCalculate);
  ASSERT_TRUE(Mark(*window, kMassEdit).has_value());
  ASSERT_TRUE(Mark(*window, kCMaxEdit).has_value());

  // Editing takes the mark off at once.
  QTest::keyClick(Edit(*window, kCMaxEdit), Qt::Key_End);
  QTest::keyClick(Edit(*window, kCMaxEdit), Qt::Key_Backspace);
  EXPECT_FALSE(Mark(*window, kCMaxEdit).has_value());
  EXPECT_TRUE(Edit(*window, kCMaxEdit)->toolTip().isEmpty());
  EXPECT_TRUE(Mark(*window, kMassEdit).has_value());

  // A field read as typed at the next Calculate is unmarked, one still read differently stays.
  Type(*window, kMassEdit, "195.0879");
  Type(*window, kCMaxEdit, "12abc");
  Click(*window, kCalculate);
  EXPECT_FALSE(Mark(*window, kMassEdit).has_value());
  EXPECT_TRUE(Edit(*window, kMassEdit)->styleSheet().isEmpty());
  EXPECT_EQ(Mark(*window, kCMaxEdit), QStringLiteral("12"));
}

}  // namespace
}  // namespace formivex::test
