#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace formivex {

/// What a list dialog exports: its header lines, its column titles in column-index order and
/// its rows in display order, each row's cells in column-index order. Texts are byte strings.
struct ListingTable {
  std::vector<std::string> headerLines;
  std::vector<std::string> titles;
  std::vector<std::vector<std::string>> rows;
};

/// The field separator of a listing saved under a file extension (text after the last dot, no
/// dot): "," for exactly "csv" (lower case), five spaces for anything else, "CSV" and "" included.
std::string ListingSeparator(std::string_view extension);

/// The bytes of a listing file: "Integration Listing", 49 underscores, the header lines, 49
/// underscores, the titles, then the rows; every title and cell followed by `separator`, every
/// line ending in CR LF. Titles longer than 255 bytes are cut to 255. With the "," separator a
/// cell or title holding a comma, double quote or line break is put in double quotes, its quotes
/// doubled, so the file keeps its columns; every other byte is written as held.
std::string ListingFileText(const ListingTable& table, std::string_view separator);

/// A comma-separated field: the text itself, or, when it holds a comma, double quote, CR or LF,
/// the text in double quotes with its quotes doubled.
std::string CsvField(std::string_view field);

/// The clipboard text of a list: the titles, then one line per row; every field followed by six
/// spaces, every line ending in a line feed. No header lines, no quoting; titles cut to 255 bytes.
std::string ListingClipboardText(const ListingTable& table);

}  // namespace formivex
