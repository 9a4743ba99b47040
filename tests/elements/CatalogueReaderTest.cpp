#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/CatalogueReader.h"
#include "tests/elements/CatalogueFixtures.h"

namespace formivex {
namespace {

using test::EntryLines;
using test::TempFolder;

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

// What a reading gave, in a form that compares and prints well.
std::vector<std::string> Describe(const CatalogueEntries& read) {
  std::vector<std::string> rows;
  for (const CatalogueEntry& e : read.entries) {
    rows.push_back(std::to_string(e.atomicWeight) + "|" + e.symbol + "|" +
                   std::to_string(e.exactMass) + "|" + std::to_string(e.relativeAbundance) + "|" +
                   std::to_string(e.valence));
  }
  return rows;
}

struct EntriesCase {
  const char* name;
  std::string text;
  std::string sameAs;     // a text that must read the same, when not empty
  std::size_t count;      // entries returned
  std::string errorPart;  // empty: no error; else a part the error text must contain
};

std::vector<EntriesCase> EntriesCases() {
  const std::string full = EntryLines(346);
  return {
      {"NoComments", full, "", 346, ""},
      {"CommentsSkipped", "; one\n;two\n;\n" + full, full, 346, ""},
      {"RemarksAfterValence",
       [] {
         std::string t;
         for (int k = 1; k <= 346; ++k) {
           t += std::to_string(k) + "  E" + std::to_string(k) + "  " + std::to_string(k) +
                ".5  1.25  2   remark 7 x; \"quoted\" 1.5\n";
         }
         return t;
       }(),
       full, 346, ""},
      {"BlankLinesBetweenEntries",
       [] {
         std::string t = "\n\n";
         for (int k = 1; k <= 346; ++k) t += EntryLines(1, k) + "\n  \t\n";
         return t;
       }(),
       full, 346, ""},
      {"CrLfLineEnds", "; c\r\n" + EntryLines(346, 1, "\r\n"), full, 346, ""},
      {"ByteOrderMarkSkipped", "\xEF\xBB\xBF;c\n" + full, full, 346, ""},
      {"ByteOrderMarkOnlyAtTheStart", EntryLines(1) + "\xEF\xBB\xBF" + EntryLines(345, 2), "", 1,
       "line 2: the atomic weight"},
      {"FieldsSpreadOverLines", "1\nE1\n1.5\n1.25\n2\n" + EntryLines(345, 2), full, 346, ""},
      {"MoreThan346Entries", full + EntryLines(20, 347), full, 346, ""},
      {"LastLineWithoutLineEnd", full.substr(0, full.size() - 1), full, 346, ""},
      {"SignsAndExponents", "+1 E1 +0.15e1 125e-2 +2\n" + EntryLines(345, 2), full, 346, ""},
      {"FewerEntries", EntryLines(10), "", 10, "line 11: the file ends after 10 entries; 346"},
      {"EmptyFile", "", "", 0, "line 1: the file ends after 0 entries"},
      {"OnlyComments", ";a\n;b\n", "", 0, "the file ends after 0 entries"},
      {"EntryCutShort", EntryLines(3) + "4 E4 4.5", "", 3,
       "the file ends before the relative abundance of entry 4"},
      {"WeightWithLetters", EntryLines(2) + "12C C 12.0 98.9 4\n" + EntryLines(343, 4), "", 2,
       "line 3: the atomic weight \"12C\" is not a whole number"},
      {"WeightWithPoint", EntryLines(1) + "1.5 X 1.0 1 1\n", "", 1,
       "line 2: the atomic weight \"1.5\" is not a whole number"},
      {"DoubleSign", "+-1 X 1.0 1 1\n", "", 0, "the atomic weight \"+-1\" is not a whole number"},
      {"WeightOutOfRange", "2147483648 X 1.0 1 1\n", "", 0, "\"2147483648\" is out of range"},
      {"MassNotANumber", EntryLines(4) + "5 X abc 1 1\n", "", 4,
       "line 5: the exact mass \"abc\" is not a number"},
      {"MassNan", "1 X nan 1 1\n", "", 0, "the exact mass \"nan\" is not a number"},
      {"MassInfinity", "1 X inf 1 1\n", "", 0, "the exact mass \"inf\" is not a number"},
      {"MassHexadecimal", "1 X 0x1p3 1 1\n", "", 0, "the exact mass \"0x1p3\" is not a number"},
      {"MassTwoPoints", "1 X 1.2.3 1 1\n", "", 0, "\"1.2.3\" is not a number"},
      {"MassLoneExponent", "1 X 1e 1 1\n", "", 0, "\"1e\" is not a number"},
      {"MassOverflow", "1 X 1e999 1 1\n", "", 0, "the exact mass \"1e999\" is out of range"},
      {"AbundanceNotANumber", "1 X 1.0 - 1\n", "", 0,
       "the relative abundance \"-\" is not a number"},
      {"ValenceNotWhole", "1 X 1.0 1 2.5\n", "", 0, "the valence \"2.5\" is not a whole number"},
      {"ValenceOutOfRange", "1 X 1.0 1 -99999999999\n", "", 0, "is out of range"},
      {"SymbolOfSevenCharacters", "100 [100]Mo 99.9 9.6 6\n" + EntryLines(345, 2), "", 346, ""},
      {"SymbolTooLong", EntryLines(7) + "100 [100]Moo 99.9 9.6 6\n", "", 7,
       "line 8: the symbol \"[100]Moo\" is longer than 7 characters"},
      {"SymbolWithControlCharacter", std::string("1 A\x01", 4) + "B 1.0 1 1\n", "", 0,
       "the symbol \"A\\x01B\" contains a control character"},
      {"HugeToken", "1 X " + Repeat('1', 100000) + " 1 1\n", "", 0, "is not a number"},
      {"CommentAmongEntries", EntryLines(2) + "; not here\n" + EntryLines(344, 3), "", 2,
       "line 3: the atomic weight \";\" is not a whole number"},
      {"OverlongCommentLine", ";" + Repeat('x', 300) + " 5 X 1 1 1\n" + full, full, 346, ""},
      {"OverlongRestOfLine",
       [] {
         std::string t = "1  E1  1.5  1.25  2 " + Repeat('9', 1000) + " 1 E1 1.5 1.25 2\n";
         return t + EntryLines(345, 2);
       }(),
       full, 346, ""},
  };
}

void PrintTo(const EntriesCase& c, std::ostream* os) { *os << c.name; }

class CatalogueEntriesTest : public ::testing::TestWithParam<EntriesCase> {};

TEST_P(CatalogueEntriesTest, ReadsAsDocumented) {
  const EntriesCase& c = GetParam();
  const CatalogueEntries read = ParseCatalogueEntries(c.text);
  EXPECT_EQ(read.entries.size(), c.count);
  if (c.errorPart.empty()) {
    EXPECT_EQ(read.error, "");
  } else {
    EXPECT_NE(read.error.find(c.errorPart), std::string::npos) << read.error;
  }
  if (!c.sameAs.empty()) {
    EXPECT_EQ(Describe(read), Describe(ParseCatalogueEntries(c.sameAs)));
  }
  // Every entry returned is one of the file's complete, well-formed entries.
  for (const CatalogueEntry& e : read.entries) {
    EXPECT_FALSE(e.symbol.empty());
    EXPECT_LE(e.symbol.size(), kCatalogueSymbolLimit);
  }

  // The file reader gives the same, with the path in front of the error text.
  TempFolder folder;
  const auto path = folder.Write("elements.txt", c.text);
  const CatalogueEntries fromFile = ReadCatalogueEntries(path);
  EXPECT_EQ(Describe(fromFile), Describe(read));
  EXPECT_EQ(fromFile.error, read.error.empty() ? "" : path.string() + ", " + read.error);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, CatalogueEntriesTest, ::testing::ValuesIn(EntriesCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CatalogueEntries, FieldsOfAnEntry) {
  const CatalogueEntries read = ParseCatalogueEntries(
      ";x\n  1  H   1.0078250321   99.9885  1  hydrogen\n" + EntryLines(345, 2));
  ASSERT_EQ(read.entries.size(), 346u);
  const CatalogueEntry& h = read.entries.front();
  EXPECT_EQ(h.atomicWeight, 1);
  EXPECT_EQ(h.symbol, "H");
  EXPECT_EQ(std::to_string(h.exactMass), "1.007825");
  EXPECT_EQ(std::to_string(h.relativeAbundance), "99.988500");
  EXPECT_EQ(h.valence, 1);
  EXPECT_EQ(read.entries.back().symbol, "E346");
}

struct CommentsCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};

std::vector<CommentsCase> CommentsCases() {
  return {
      {"NoComments", EntryLines(3), {}},
      {"KeepTheirSemicolon", "; first\n;second\n;\n1 H 1 1 1\n", {"; first", ";second", ";"}},
      {"CrLfDropped", ";a\r\n;b\r\n1 H 1 1 1\r\n", {";a", ";b"}},
      {"ByteOrderMarkSkipped", "\xEF\xBB\xBF;a\n", {";a"}},
      {"ByteOrderMarkAlone", "\xEF\xBB\xBF", {}},
      {"LoneCrKept", ";a\rb\n", {";a\rb"}},
      {"OnlyAtTheTop", "\n;a\n", {}},
      {"StopAtFirstOtherLine", ";a\n1 H 1 1 1\n;b\n", {";a"}},
      {"LastLineWithoutLineEnd", ";a\n;b", {";a", ";b"}},
      {"EmptyFile", "", {}},
      {"OverlongLineWhole", ";" + Repeat('y', 400) + "\n;z\n", {";" + Repeat('y', 400), ";z"}},
  };
}

void PrintTo(const CommentsCase& c, std::ostream* os) { *os << c.name; }

class CatalogueCommentsTest : public ::testing::TestWithParam<CommentsCase> {};

TEST_P(CatalogueCommentsTest, ReadsAsDocumented) {
  const CommentsCase& c = GetParam();
  const CatalogueComments read = ParseCatalogueComments(c.text);
  EXPECT_EQ(read.lines, c.lines);
  EXPECT_EQ(read.error, "");
  TempFolder folder;
  EXPECT_EQ(ReadCatalogueComments(folder.Write("elements.txt", c.text)).lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, CatalogueCommentsTest, ::testing::ValuesIn(CommentsCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CatalogueFile, MissingFileGivesNothingAndSaysWhy) {
  TempFolder folder;
  const auto path = folder.path() / "elements.txt";
  const CatalogueComments comments = ReadCatalogueComments(path);
  const CatalogueEntries entries = ReadCatalogueEntries(path);
  EXPECT_TRUE(comments.lines.empty());
  EXPECT_TRUE(entries.entries.empty());
  EXPECT_EQ(entries.error, "cannot open " + path.string() + ": No such file or directory");
  EXPECT_EQ(comments.error, entries.error);
}

TEST(CatalogueFile, FolderInsteadOfFileGivesNothing) {
  TempFolder folder;
  const CatalogueEntries entries = ReadCatalogueEntries(folder.path());
  EXPECT_TRUE(entries.entries.empty());
  EXPECT_FALSE(entries.error.empty());
}

TEST(CatalogueFile, EditedFileIsReadAfresh) {
  TempFolder folder;
  const auto path = folder.Write("elements.txt", ";old\n" + EntryLines(346));
  EXPECT_EQ(ReadCatalogueEntries(path).entries.front().symbol, "E1");
  folder.Write("elements.txt", ";new\n;more\n" + EntryLines(346, 500));
  EXPECT_EQ(ReadCatalogueComments(path).lines, (std::vector<std::string>{";new", ";more"}));
  EXPECT_EQ(ReadCatalogueEntries(path).entries.front().symbol, "E500");
}

// The file is read in blocks of 64 KiB: a CR LF split across two blocks is still one line end.
TEST(CatalogueFile, LineEndAcrossReadBlocks) {
  TempFolder folder;
  for (std::size_t length = 65530; length <= 65540; ++length) {
    const std::string text =
        ";" + Repeat('c', length - 1) + "\r\n;tail\r\n" + EntryLines(346, 1, "\r\n");
    const auto path = folder.Write("elements.txt", text);
    const CatalogueComments comments = ReadCatalogueComments(path);
    ASSERT_EQ(comments.lines.size(), 2u) << length;
    EXPECT_EQ(comments.lines[0].size(), length);
    EXPECT_EQ(comments.lines[1], ";tail");
    const CatalogueEntries entries = ReadCatalogueEntries(path);
    EXPECT_EQ(entries.entries.size(), 346u) << length;
    EXPECT_EQ(entries.error, "") << length;
  }
}

}  // namespace
}  // namespace formivex

namespace formivex {
namespace {

TEST(CatalogueEntries, CarriageReturnLineEndsGetAHint) {
  const CatalogueEntries crOnly =
      ParseCatalogueEntries(";c\r1 H 1.0078250321 99.9885 1\r2 D 2.014101778 0.0115 1\r");
  EXPECT_TRUE(crOnly.entries.empty());
  const std::string_view hint =
      "the file ends after 0 entries; 346 are expected (its lines seem to end in CR alone";
  EXPECT_NE(crOnly.error.find(hint), std::string::npos) << crOnly.error;
  // CR LF and LF files that end early say only that.
  const std::string_view others[] = {";c\r\n1 H 1.0078250321 99.9885 1\r\n",
                                     ";c\n1 H 1.0078250321 99.9885 1\n"};
  for (const std::string_view text : others) {
    const CatalogueEntries read = ParseCatalogueEntries(text);
    EXPECT_EQ(read.entries.size(), 1u);
    EXPECT_EQ(read.error.find("CR alone"), std::string::npos) << read.error;
  }
}

}  // namespace
}  // namespace formivex
