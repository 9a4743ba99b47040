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
/// "`program`: warning: ...". The caller chooses the exit status. A catalogue of the current
/// folder that shadows another one (ShadowedCatalogue) is said on `err` (NoteShadowedCatalogue).
std::optional<CatalogueEntries> LoadCatalogue(const std::optional<std::string>& path,
                                              const std::filesystem::path& executableDir,
                                              std::string_view program, std::ostream& err);

/// When no `path` is given and the current folder's catalogue shadows another: one line
/// "`program`: note: reading ./elements.txt of the current folder, not <the other>" on `err`.
void NoteShadowedCatalogue(const std::optional<std::string>& path,
                           const std::filesystem::path& executableDir, std::string_view program,
                           std::ostream& err);

/// The catalogue a run without --catalogue reads, absolute, for --version; "none found" when
/// there is none.
std::string CatalogueInUse(const std::filesystem::path& executableDir);

}  // namespace formivex::cli
