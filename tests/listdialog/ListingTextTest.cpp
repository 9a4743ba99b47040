/*
 * Pins the exact text of a listing in two forms. The file form has CRLF line ends, a heading and
 * the header lines between two rules; the clipboard form has plain LF ends and holds just titles
 * and rows. In both, the separator follows each cell, the last one of a line included. The
 * separator passed in also decides the quoting: the same awkward cells are quoted with a comma and
 * left as held with spaces.
 */
#include <gtest/gtest.h>

#include <string>

#include "report/ListingText.h"

namespace formivex {
namespace {

// Stands above and below the header lines; without header lines the two rules follow each other
// directly.
const std::string kRule(49, '_');

TEST(ListingText, SeparatorByExtension) {
  const struct {
    const char* extension;
    const char* separator;
  } cases[] = {
      {"csv", ","},  {"CSV", "     "},  {"Csv", "     "}, {"txt", "     "},
      {"", "     "}, {"csvx", "     "}, {"cs", "     "},
  };
  // The comparison is exact, so CSV in capitals gets the spaces of the text form.
  for (const auto& c : cases) EXPECT_EQ(ListingSeparator(c.extension), c.separator) << c.extension;
}

TEST(ListingText, FileBytes) {
  const ListingTable twoRows{{";first", ";second"}, {"A", "B"}, {{"a", "b"}, {"1", ""}}};
  const ListingTable noHeaderNoRows{{}, {"x"}, {}};
  // A comma, a quote or a line break makes a cell need quotes; the header line keeps its comma
  // unquoted.
  const ListingTable awkwardCells{
      {";a, b"}, {"t,1", "t2"}, {{"1,5", "say \"hi\""}, {"two\nlines", "plain"}}};
  const struct {
    const char* name;
    const ListingTable& table;
    std::string separator;
    std::string expected;
  } cases[] = {
      {"text", twoRows, "     ",
       "Integration Listing\r\n" + kRule + "\r\n;first\r\n;second\r\n" + kRule +
           "\r\nA     B     \r\na     b     \r\n1          \r\n"},
      {"csv", twoRows, ",",
       "Integration Listing\r\n" + kRule + "\r\n;first\r\n;second\r\n" + kRule +
           "\r\nA,B,\r\na,b,\r\n1,,\r\n"},
      {"empty header and list", noHeaderNoRows, ",",
       "Integration Listing\r\n" + kRule + "\r\n" + kRule + "\r\nx,\r\n"},
      {"csv quotes cells that would break columns", awkwardCells, ",",
       "Integration Listing\r\n" + kRule + "\r\n;a, b\r\n" + kRule +
           "\r\n\"t,1\",t2,\r\n\"1,5\",\"say \"\"hi\"\"\",\r\n\"two\nlines\",plain,\r\n"},
      {"text form writes cells as held", awkwardCells, "     ",
       "Integration Listing\r\n" + kRule + "\r\n;a, b\r\n" + kRule +
           "\r\nt,1     t2     \r\n1,5     say \"hi\"     \r\ntwo\nlines     plain     \r\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ListingFileText(c.table, c.separator), c.expected) << c.name;
}

TEST(ListingText, ClipboardText) {
  const struct {
    const char* name;
    ListingTable table;
    std::string expected;
  } cases[] = {
      {"rows",
       {{";not copied"}, {"A", "B"}, {{"a,1", "b"}, {"", "2"}}},
       "A      B      \na,1      b      \n      2      \n"},
      {"no rows", {{}, {"A"}, {}}, "A      \n"},
      {"no columns", {{}, {}, {}}, "\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(ListingClipboardText(c.table), c.expected) << c.name;
}

TEST(ListingText, LongCellsAreWrittenWholeAndTitlesCut) {
  const std::string longCell(1000, 'x');
  // The two-byte character takes bytes 254 and 255, counted from 0. The cut falls before it, so no
  // half character remains.
  const std::string longTitle = std::string(254, 't') + "\xc3\xa9" + "tail";
  const ListingTable table{{}, {longTitle}, {{longCell}}};
  const std::string cutTitle(254, 't');
  EXPECT_EQ(ListingClipboardText(table), cutTitle + "      \n" + longCell + "      \n");
  EXPECT_EQ(ListingFileText(table, ","), "Integration Listing\r\n" + kRule + "\r\n" + kRule +
                                             "\r\n" + cutTitle + ",\r\n" + longCell + ",\r\n");
}

}  // namespace
}  // namespace formivex
