#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "elements/CatalogueReader.h"

namespace formivex::cli {

/// Reads the catalogue at `path` when given, else the one the window would find
/// (LocateCatalogue). Nothing when none is found or it holds no entries, with a one-line
/// message "`program`: ..." on `err`; a file read only in part gives its entries and a line
/// "`program`: warning: ...". The caller chooses the exit status.
std::optional<CatalogueEntries> LoadCatalogue(const std::optional<std::string>& path,
                                              const std::filesystem::path& executableDir,
                                              std::string_view program, std::ostream& err);

}  // namespace formivex::cli
