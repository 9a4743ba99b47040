#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "elements/CatalogueEntry.h"

namespace formivex {

/// The leading comment block of a catalogue, and why reading stopped early (empty when it did not).
struct CatalogueComments {
  std::vector<std::string> lines;  ///< each line complete with its leading ";", without line end
  std::string error;
};

/// The entries of a catalogue, and what was wrong with the file (empty when it was well formed).
struct CatalogueEntries {
  std::vector<CatalogueEntry> entries;
  std::string error;
};

/// Reads the comment lines at the very start of a catalogue file: every line from the first on
/// that begins with ";", each returned whole with its ";". A file whose first line does not begin
/// with ";" has no comments. The file is opened read-only and closed before the function returns;
/// lines may end in LF or CR LF, and a UTF-8 byte order mark at the start of the file is skipped.
/// A missing or unreadable file gives no lines and an error text.
CatalogueComments ReadCatalogueComments(const std::filesystem::path& path);

/// Reads the first 346 entries of a catalogue file, after its comment block. Each entry is five
/// fields separated by white space (blanks, tabs, line ends): atomic weight (whole number),
/// symbol, exact mass, relative abundance (decimal numbers), valence (whole number); the rest of
/// the line after the valence is skipped whatever it holds. Whatever follows the 346th entry is
/// ignored. Line ends and a byte order mark are treated as by ReadCatalogueComments().
///
/// A file that breaks the format never yields an entry with a value that was not read from it:
/// reading stops at the first fault and the result holds the complete entries before it, with an
/// error text naming the line and the fault. Faults: the file ends before the 346th entry, a field
/// that is not wholly a number of its kind (e.g. "12C", "1.5" for a whole number, "nan", "0x1p3")
/// or lies outside the range of its type, a symbol longer than 7 characters or holding a control
/// character. Lines of any length are accepted: a comment line or the rest of an entry line
/// longer than 255 characters is skipped whole, never read as entries.
/// A missing or unreadable file gives no entries and an error text.
///
/// @code
///   CatalogueEntries read = ReadCatalogueEntries(*LocateCatalogue(executableDir));
///   if (!read.error.empty()) report(read.error);   // read.entries still usable
/// @endcode
CatalogueEntries ReadCatalogueEntries(const std::filesystem::path& path);

/// The same two readings applied to the text of a catalogue held in memory; error texts name the
/// line ("line 12: ..."), the file functions put the path in front.
CatalogueComments ParseCatalogueComments(std::string_view text);
CatalogueEntries ParseCatalogueEntries(std::string_view text);

}  // namespace formivex
