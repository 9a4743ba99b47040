#pragma once

#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "elements/CatalogueEntry.h"

namespace formivex::cli {

/// The catalogue for --list-elements: as the element picker shows it (report), as CSV with a
/// title line, or as a JSON array of objects. CSV and JSON give the numbers as read (shortest
/// text that reads back to the same double).
std::string FormatCatalogue(const std::vector<CatalogueEntry>& entries, OutputFormat format);

}  // namespace formivex::cli
