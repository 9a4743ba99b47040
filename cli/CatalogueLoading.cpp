#include "cli/CatalogueLoading.h"

#include "elements/CatalogueLocation.h"

namespace formivex::cli {

std::optional<CatalogueEntries> LoadCatalogue(const std::optional<std::string>& path,
                                              const std::filesystem::path& executableDir,
                                              std::string_view program, std::ostream& err) {
  std::optional<std::filesystem::path> found;
  if (path)
    found = *path;
  else
    found = LocateCatalogue(executableDir);
  if (!found) {
    err << program << ": no element catalogue found (looked for " << kCatalogueFileName
        << " in the current folder, beside the program and in the installed data folder)\n";
    return std::nullopt;
  }
  CatalogueEntries read = ReadCatalogueEntries(*found);
  if (read.entries.empty()) {
    err << program << ": " << (read.error.empty() ? "the catalogue holds no entries" : read.error)
        << "\n";
    return std::nullopt;
  }
  if (!read.error.empty()) err << program << ": warning: " << read.error << "\n";
  return read;
}

}  // namespace formivex::cli
