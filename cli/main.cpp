// formivex-cli: the calculator's search for scripts and batch work.
#include <unistd.h>

#include <csignal>
#include <exception>
#include <filesystem>
#include <iostream>
#include <new>
#include <system_error>

#include "cli/CliRun.h"
#include "cli/DescriptorBuffer.h"
#include "cli/FindCommand.h"
#include "cli/IsotopesCommand.h"
#include "cli/PdfWriterProcess.h"

namespace {

int Run(const std::vector<std::string>& arguments, std::ostream& out,
        const std::filesystem::path& executableDir) {
  if (!arguments.empty() && arguments.front() == "isotopes") {
    return formivex::cli::RunIsotopes({arguments.begin() + 1, arguments.end()}, out, std::cerr,
                                      executableDir);
  }
  if (!arguments.empty() && arguments.front() == "find") {
    return formivex::cli::RunFind({arguments.begin() + 1, arguments.end()},
                                  {std::cin, out, std::cerr, isatty(STDERR_FILENO) == 1},
                                  executableDir);
  }
  return formivex::cli::RunCli(arguments, out, std::cerr, executableDir,
                               formivex::cli::PdfWriterPrinter(executableDir));
}

}  // namespace

int main(int argc, char** argv) {
  // Beyond the file size limit (ulimit -f) a write then fails with EFBIG, which the output
  // streams report as "File too large", instead of the signal ending the process unsaid.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> arguments(argv + 1, argv + argc);
  // Never the current folder or PATH: the catalogue and the PDF writer are looked for beside
  // the program's own resolved file only.
  const std::filesystem::path executable =
      formivex::cli::OwnExecutable(argc > 0 ? argv[0] : nullptr);
  // Standard output through a buffer that keeps the system's reason when a write fails.
  formivex::cli::DescriptorBuffer outBuffer(STDOUT_FILENO);
  std::ostream out(&outBuffer);
  try {
    const int status = Run(arguments, out, executable.parent_path());
    out.flush();
    if (status == 0 && !out.good()) {
      std::cerr << "formivex-cli: cannot write to standard output: "
                << formivex::cli::StreamFault(out) << "\n";
      return 1;
    }
    return status;
  } catch (const std::bad_alloc&) {
    std::cerr << "formivex-cli: not enough memory\n";
  } catch (const std::exception& failure) {
    std::cerr << "formivex-cli: " << failure.what() << "\n";
  }
  return 1;
}
