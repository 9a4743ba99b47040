#include "cli/CatalogueLoading.h"

#include "elements/CatalogueLocation.h"
#include "text/QuotedField.h"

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
  NoteShadowedCatalogue(path, executableDir, program, err);
  CatalogueEntries read = ReadCatalogueEntries(*found);
  if (read.entries.empty()) {
    err << program << ": " << (read.error.empty() ? "the catalogue holds no entries" : read.error)
        << "\n";
    return std::nullopt;
  }
  if (!read.error.empty()) err << program << ": warning: " << read.error << "\n";
  return read;
}

void NoteShadowedCatalogue(const std::optional<std::string>& path,
                           const std::filesystem::path& executableDir, std::string_view program,
                           std::ostream& err) {
  if (path) return;
  if (const auto shadowed = ShadowedCatalogue(executableDir)) {
    err << program << ": note: reading " << kCatalogueFileName << " of the current folder, not "
        << EscapedControls(shadowed->string()) << "\n";
  }
}

std::string CatalogueInUse(const std::filesystem::path& executableDir) {
  const auto found = LocateCatalogue(executableDir);
  if (!found) return "none found";
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(*found, error);
  return EscapedControls((error ? *found : absolute).lexically_normal().string());
}

}  // namespace formivex::cli
