// formivex-cli-pdf: prints the listing formivex-cli hands it on standard input to the PDF named in
// it, with the window's print options. Kept apart so that formivex-cli loads Qt only for --pdf.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <new>
#include <string>

#include "cli/PdfListingCodec.h"
#include "cli/PdfOutput.h"

namespace {

/// The reason goes back on descriptor 3 when formivex-cli opened it, else to standard error.
void Report(const std::string& reason) {
  const std::string line = reason + "\n";
  const int fd = ::fcntl(3, F_GETFD) != -1 ? 3 : STDERR_FILENO;
  if (::write(fd, line.data(), line.size()) < 0) {
    // Nothing is left to tell it to.
  }
}

}  // namespace

int main() {
  std::signal(SIGXFSZ, SIG_IGN);
  std::ios::sync_with_stdio(false);
  std::string error;
  try {
    const auto listing = formivex::cli::ReadListing(std::cin, error);
    if (listing && formivex::cli::PrintListingToPdf(*listing, error)) return 0;
  } catch (const std::bad_alloc&) {
    error = "not enough memory";
  }
  Report(error);
  return 1;
}
