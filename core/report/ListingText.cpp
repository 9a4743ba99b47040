#include "report/ListingText.h"

namespace formivex {
namespace {

constexpr std::string_view kTitleLine = "Integration Listing";
constexpr std::string_view kRule = "_________________________________________________";
constexpr std::string_view kCrLf = "\r\n";
constexpr std::size_t kMaxTitleBytes = 255;

// A column title as the list's 256-byte header buffer takes it, never ending inside a UTF-8
// sequence.
std::string_view Title(std::string_view title) {
  if (title.size() <= kMaxTitleBytes) return title;
  std::size_t end = kMaxTitleBytes;
  while (end > 0 && (static_cast<unsigned char>(title[end]) & 0xC0) == 0x80) --end;
  return title.substr(0, end);
}

void AppendField(std::string& out, std::string_view field, bool quoteSpecial) {
  if (quoteSpecial)
    out += CsvField(field);
  else
    out += field;
}

}  // namespace

std::string CsvField(std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(field);
  std::string out = "\"";
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

std::string ListingSeparator(std::string_view extension) {
  return extension == "csv" ? std::string(",") : std::string(5, ' ');
}

std::string ListingFileText(const ListingTable& table, std::string_view separator) {
  const bool quoteSpecial = separator == ",";
  std::string out;
  out += kTitleLine;
  out += kCrLf;
  out += kRule;
  out += kCrLf;
  for (const std::string& line : table.headerLines) {
    out += line;
    out += kCrLf;
  }
  out += kRule;
  out += kCrLf;
  for (const std::string& title : table.titles) {
    AppendField(out, Title(title), quoteSpecial);
    out += separator;
  }
  out += kCrLf;
  const std::size_t columns = table.titles.size();
  for (const auto& row : table.rows) {
    for (std::size_t column = 0; column < columns; ++column) {
      AppendField(out, column < row.size() ? std::string_view(row[column]) : std::string_view(),
                  quoteSpecial);
      out += separator;
    }
    out += kCrLf;
  }
  return out;
}

std::string ListingClipboardText(const ListingTable& table) {
  constexpr std::string_view kGap = "      ";
  std::string out;
  for (const std::string& title : table.titles) {
    out += Title(title);
    out += kGap;
  }
  out += '\n';
  const std::size_t columns = table.titles.size();
  for (const auto& row : table.rows) {
    for (std::size_t column = 0; column < columns; ++column) {
      if (column < row.size()) out += row[column];
      out += kGap;
    }
    out += '\n';
  }
  return out;
}

}  // namespace formivex
