#include "text/OutputFormat.h"

#include <algorithm>

namespace formivex {

std::optional<OutputFormat> ParseOutputFormat(std::string_view name,
                                              std::initializer_list<OutputFormat> offered) {
  std::optional<OutputFormat> named;
  if (name == "tsv") named = OutputFormat::Tsv;
  if (name == "csv") named = OutputFormat::Csv;
  if (name == "json") named = OutputFormat::Json;
  if (name == "report") named = OutputFormat::Report;
  if (!named || std::find(offered.begin(), offered.end(), *named) == offered.end())
    return std::nullopt;
  return named;
}

}  // namespace formivex
