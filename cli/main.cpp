// formivex-cli: the calculator's search for scripts and batch work.
#include <iostream>

#include "cli/CliRun.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return formivex::cli::RunCli(arguments, std::cout, std::cerr);
}
