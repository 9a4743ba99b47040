#include "elements/CatalogueLocation.h"

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "elements/CatalogueEntry.h"

#if !defined(FORMIVEX_CATALOGUE_DATADIR) || !defined(FORMIVEX_CATALOGUE_DATADIR_FROM_BINDIR)
#error "FORMIVEX_CATALOGUE_DATADIR(_FROM_BINDIR) must name the installed data folder"
#endif

namespace formivex {

std::vector<std::filesystem::path> CatalogueSearchPaths(
    const std::filesystem::path& executableDir) {
  std::vector<std::filesystem::path> paths;
  paths.emplace_back(kCatalogueFileName);
  if (executableDir.empty()) {
    paths.push_back(std::filesystem::path(FORMIVEX_CATALOGUE_DATADIR) / kCatalogueFileName);
    return paths;
  }
  paths.push_back(executableDir / kCatalogueFileName);
  paths.push_back((executableDir / FORMIVEX_CATALOGUE_DATADIR_FROM_BINDIR / kCatalogueFileName)
                      .lexically_normal());
  return paths;
}

std::optional<std::filesystem::path> LocateCatalogue(const std::filesystem::path& executableDir) {
  for (const std::filesystem::path& path : CatalogueSearchPaths(executableDir)) {
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) return path;
  }
  return std::nullopt;
}

namespace {

// The whole file, or nothing when it cannot be read.
std::optional<std::string> Contents(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) return std::nullopt;
  return text;
}

}  // namespace

std::optional<std::filesystem::path> ShadowedCatalogue(const std::filesystem::path& executableDir) {
  const std::vector<std::filesystem::path> paths = CatalogueSearchPaths(executableDir);
  std::error_code error;
  if (paths.empty() || !std::filesystem::is_regular_file(paths.front(), error)) return std::nullopt;
  for (std::size_t i = 1; i < paths.size(); ++i) {
    if (!std::filesystem::is_regular_file(paths[i], error)) continue;
    if (std::filesystem::equivalent(paths.front(), paths[i], error)) return std::nullopt;
    try {
      const std::optional<std::string> here = Contents(paths.front());
      const std::optional<std::string> there = Contents(paths[i]);
      if (here && there && *here == *there) return std::nullopt;
    } catch (...) {
      return std::nullopt;
    }
    return paths[i];
  }
  return std::nullopt;
}

}  // namespace formivex
