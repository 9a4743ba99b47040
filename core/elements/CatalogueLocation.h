#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace formivex {

/// The places where the catalogue "elements.txt" is looked for, in this order:
///   1. "elements.txt" in the current directory (the relative name, as the calculator always did);
///   2. executableDir/elements.txt, beside the program (left out when executableDir is empty);
///   3. the installed data folder, found from the program's folder as the install layout places
///      it (executableDir/../share/formivex/elements.txt), so an installed tree works wherever it
///      is unpacked; without executableDir, the configured <prefix>/share/formivex/elements.txt.
/// A program started from a menu or from another folder therefore still finds its catalogue,
/// while a catalogue in the working folder overrides the shipped one.
std::vector<std::filesystem::path> CatalogueSearchPaths(const std::filesystem::path& executableDir);

/// The first of CatalogueSearchPaths() that is an existing regular file, or nothing.
/// Never throws; unreadable places count as missing.
std::optional<std::filesystem::path> LocateCatalogue(const std::filesystem::path& executableDir);

/// When LocateCatalogue() gives the catalogue of the current folder while a later place holds
/// one with other contents: that later, shadowed catalogue. Nothing otherwise (also when the
/// two read the same). Never throws.
std::optional<std::filesystem::path> ShadowedCatalogue(const std::filesystem::path& executableDir);

}  // namespace formivex
