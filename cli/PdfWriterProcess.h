#pragma once

#include <chrono>
#include <filesystem>

#include "cli/CliRun.h"

namespace formivex::cli {

/// The file name of the PDF writer: a small Qt program that prints a listing handed to it on
/// standard input, so that formivex-cli itself loads no Qt library unless --pdf is given.
inline constexpr const char* kPdfWriterName = "formivex-cli-pdf";

/// How long the PDF writer may take before it is stopped: far more than the largest listing
/// needs (the calculator's rows print in seconds).
inline constexpr std::chrono::seconds kPdfWriterDeadline{120};

/// The program's own file, resolved: the target of `selfLink` (/proc/self/exe), else the
/// realpath of `argv0` when it holds a slash (as a shell passes a path). Empty when neither tells
/// it (no /proc and a bare name found on PATH): the current folder and PATH are never searched.
std::filesystem::path OwnExecutable(const char* argv0, const char* selfLink = "/proc/self/exe");

/// Where the PDF writer of a formivex-cli in `executableDir` lies: beside it (the build tree) or in
/// ../libexec/formivex (an installed program). Empty when neither holds one, or `executableDir` is
/// empty (the tool could not tell where it lies).
std::filesystem::path FindPdfWriter(const std::filesystem::path& executableDir);

/// Prints through the PDF writer at `writer`: the listing goes to its standard input, its reason
/// for a failure comes back on descriptor 3, and its standard output is ours (for --pdf -). No
/// shell is involved and nothing of the listing reaches the writer's command line. The writer
/// runs in a process group of its own with a scratch folder of its own as TMPDIR, both gone
/// when this returns. True only when it exits 0 without a reason and, for a file target, the
/// file it wrote is there, new and complete (a PDF that ends in %%EOF); a writer still running
/// at `deadline` is killed with its children. Nothing waits on a descriptor a child of the
/// writer keeps open. `error` gets the writer's reason, control bytes escaped and cut.
bool PrintWithPdfWriter(const std::filesystem::path& writer, const PdfListing& listing,
                        std::string& error,
                        std::chrono::milliseconds deadline = kPdfWriterDeadline);

/// A PdfPrinter for --pdf through the writer found beside `executableDir`.
PdfPrinter PdfWriterPrinter(const std::filesystem::path& executableDir);

}  // namespace formivex::cli
