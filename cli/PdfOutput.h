#pragma once

#include <string>

#include "cli/CliRun.h"

namespace formivex::cli {

/// Prints a listing to PDF with the page engine and the window's print options, without any
/// widget. Starts an offscreen QGuiApplication for the purpose when no Qt application runs.
bool PrintListingToPdf(const PdfListing& listing, std::string& error);

}  // namespace formivex::cli
