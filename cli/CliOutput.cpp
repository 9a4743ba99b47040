#include "cli/CliOutput.h"

#include <cstdio>

#include "report/ListingText.h"

namespace formivex::cli {

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"') out += "\\\"";
    else if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string FormatJson(const SearchCount& searched, const SearchCount& hits,
                       const std::vector<ResultRow>& rows) {
  auto count = [](const SearchCount& c) { return c.overflowed() ? JsonString(c.text()) : c.text(); };
  std::string out = "{\"searched\": " + count(searched) + ", \"hits\": " + count(hits) + ", \"rows\": [";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    out += r ? ", [" : "[";
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      if (c) out += ", ";
      out += JsonString(rows[r][c]);
    }
    out += "]";
  }
  return out + "]}\n";
}

std::string FormatCsv(const std::vector<ResultRow>& rows) {
  std::string out = "Formula,RDB,Calc Mass,Deviation mmu\n";
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c) out += ',';
      out += CsvField(row[c]);
    }
    out += '\n';
  }
  return out;
}

}  // namespace formivex::cli
