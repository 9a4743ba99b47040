#pragma once

#include <string>

#include "cli/CliRun.h"

namespace formivex::cli {

/// Prints a listing to PDF with the list print engine and the window's print options. Starts an
/// offscreen Qt application for the purpose when none runs.
bool PrintListingToPdf(const PdfListing& listing, std::string& error);

}  // namespace formivex::cli
