#pragma once

#include <filesystem>

#include "cli/CliRun.h"

namespace formivex::cli {

/// The file name of the PDF writer: a small Qt program that prints a listing handed to it on
/// standard input, so that formivex-cli itself loads no Qt library unless --pdf is given.
inline constexpr const char* kPdfWriterName = "formivex-cli-pdf";

/// Where the PDF writer of a formivex-cli in `executableDir` lies: beside it (the build tree) or in
/// ../libexec/formivex (an installed program). Empty when neither holds one.
std::filesystem::path FindPdfWriter(const std::filesystem::path& executableDir);

/// Prints through the PDF writer at `writer`: the listing goes to its standard input, its reason
/// for a failure comes back on descriptor 3, and its standard output is ours (for --pdf -). No
/// shell is involved and nothing of the listing reaches the writer's command line.
bool PrintWithPdfWriter(const std::filesystem::path& writer, const PdfListing& listing,
                        std::string& error);

/// A PdfPrinter for --pdf through the writer found beside `executableDir`.
PdfPrinter PdfWriterPrinter(const std::filesystem::path& executableDir);

}  // namespace formivex::cli
