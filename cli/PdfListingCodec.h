#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "cli/CliRun.h"

namespace formivex::cli {

/// The listing as formivex-cli hands it to its PDF writer (formivex-cli-pdf) on a pipe: a
/// signature line, then every text as its length in bytes, a colon and the bytes, counts before
/// each list. Any byte may occur in a text.
void WriteListing(std::ostream& out, const PdfListing& listing);

/// Reads what WriteListing wrote; nullopt with `error` set when the stream is cut short or holds
/// anything else. Bounded: no text or list beyond what the calculator can produce is believed.
std::optional<PdfListing> ReadListing(std::istream& in, std::string& error);

}  // namespace formivex::cli
