#include "report/ResultListing.h"

namespace formivex {
namespace {

void AppendField(std::string& text, const std::string& field) {
  for (const char c : field) text += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
}

}  // namespace

std::string ResultListingText(const std::vector<ResultRow>& rows) {
  std::string text = JoinedResultColumnTitles("\t");
  text += "\r\n";
  for (const auto& row : rows) {
    for (std::size_t column = 0; column < row.size(); ++column) {
      if (column > 0) text += '\t';
      AppendField(text, row[column]);
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace formivex
