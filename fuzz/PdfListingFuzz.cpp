// libFuzzer target: the codec of the listing formivex-cli hands its PDF writer on a pipe
// (cli/PdfListingCodec). Promises checked: a refused stream says why; an accepted one is written
// back byte for byte, so that nothing is read that was not written.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "cli/PdfListingCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::istringstream in(bytes);
  std::string error;
  const std::optional<formivex::cli::PdfListing> listing = formivex::cli::ReadListing(in, error);
  if (!listing) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (!error.empty()) std::abort();
  std::ostringstream out;
  formivex::cli::WriteListing(out, *listing);
  if (out.str() != bytes) std::abort();
  return 0;
}
