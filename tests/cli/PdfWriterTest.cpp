// --pdf through the separate PDF writer: the hand-over, the writer's reasons, and a formivex-cli
// that loads no Qt library.
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <sstream>

#include "ToolRun.h"
#include "cli/PdfListingCodec.h"

namespace formivex::test {
namespace {

using cli::PdfListing;

PdfListing OddListing() {
  PdfListing listing;
  listing.path = "/tmp/a folder/x:1.pdf";
  listing.title = "Vudizeroz Composition Listing";
  listing.headerLines = {"Possible Composition", "", std::string("nul\0byte", 8), "12:34"};
  listing.columnTitles = {"Formula", "Calc Mass", "Deviation mmu", "RDB"};
  listing.rows = {{"C8H10N4O2", "194.080376", "0.024", "6.0"}, {"a\tb\nc", "", "9:", "-0.5"}};
  return listing;
}

TEST(PdfListingCodec, EveryTextComesBackByteForByte) {
  std::stringstream pipe;
  cli::WriteListing(pipe, OddListing());
  std::string error;
  const auto read = cli::ReadListing(pipe, error);
  ASSERT_TRUE(read) << error;
  const PdfListing expected = OddListing();
  EXPECT_EQ(read->path, expected.path);
  EXPECT_EQ(read->title, expected.title);
  EXPECT_EQ(read->headerLines, expected.headerLines);
  EXPECT_EQ(read->columnTitles, expected.columnTitles);
  EXPECT_EQ(read->rows, expected.rows);
}

TEST(PdfListingCodec, DamagedHandOverIsRefused) {
  std::stringstream pipe;
  cli::WriteListing(pipe, OddListing());
  const std::string whole = pipe.str();
  const std::array<std::string, 6> damaged = {
      "",                                             // nothing
      whole.substr(0, whole.size() - 1),              // cut short in the last cell
      whole + "x",                                    // trailing bytes
      "formivex-pdf-listing 2\n" + whole.substr(23),  // another signature
      whole.substr(0, 23) + "99999999999999999999:",  // a length beyond any text
      whole.substr(0, 23) + "-1:x",                   // not a length
  };
  for (const std::string& bytes : damaged) {
    std::istringstream in(bytes);
    std::string error;
    EXPECT_FALSE(cli::ReadListing(in, error)) << bytes.size();
    EXPECT_FALSE(error.empty());
  }
}

// A copy of formivex-cli with its catalogue, and `writer` (a shell script) as its PDF writer.
class PdfWriterRun : public ToolRun {
 protected:
  std::string CopyTool(const std::string& writer) const {
    const auto bin = dir_ / "bin";
    std::filesystem::create_directories(bin);
    std::filesystem::copy_file(FORMIVEX_CLI, bin / "formivex-cli");
    std::filesystem::copy_file(FORMIVEX_SHIPPED_CATALOGUE, bin / "elements.txt");
    if (!writer.empty()) {
      const auto path = bin / "formivex-cli-pdf";
      std::ofstream(path) << "#!/bin/sh\n" << writer << "\n";
      ::chmod(path.c_str(), 0755);
    }
    return (bin / "formivex-cli").string();
  }

  Outcome Run(const std::string& tool, const std::string& arguments) const {
    const std::string command = "cd '" + dir_.string() + "' && '" + tool + "' " + arguments +
                                " >'" + (dir_ / "out").string() + "' 2>'" +
                                (dir_ / "err").string() + "'";
    const int raw = std::system(command.c_str());
    std::ifstream err(dir_ / "err");
    std::ostringstream text;
    text << err.rdbuf();
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, "", text.str()};
  }
};

TEST_F(PdfWriterRun, WritersFailureIsToldWithItsReason) {
  struct Case {
    const char* writer;
    const char* message;
  };
  const Case cases[] = {
      {"", "cannot write x.pdf: printing is not available (formivex-cli-pdf is not installed)"},
      {"cat >/dev/null; echo 'No space left on device' >&3; exit 1",
       "cannot write x.pdf: No space left on device"},
      {"kill -9 $$", "stopped on signal 9"},
      {"exit 3", "failed without a reason"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir_ / "bin");
    const Outcome outcome = Run(CopyTool(c.writer), "--mass 138.0552 --pdf x.pdf");
    EXPECT_EQ(outcome.status, 1) << c.writer;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << c.writer << "\n" << outcome.err;
  }
}

TEST_F(PdfWriterRun, TheWriterGetsTheListing) {
  const Outcome outcome =
      Run(CopyTool("cat > \"$(dirname \"$0\")/../handed\""), "--mass 138.0552 --pdf x.pdf");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  std::ifstream handed(dir_ / "handed", std::ios::binary);
  std::string error;
  const auto listing = cli::ReadListing(handed, error);
  ASSERT_TRUE(listing) << error;
  EXPECT_EQ(listing->path, "x.pdf");
  EXPECT_EQ(listing->title, "Vudizeroz Composition Listing");
  ASSERT_FALSE(listing->rows.empty());
  EXPECT_EQ(listing->rows.front()[0], "CH8N5O3");
}

TEST(PdfWriterTool, FormivexCliLinksNoQtLibrary) {
  FILE* ldd = ::popen("ldd '" FORMIVEX_CLI "' 2>&1", "r");
  ASSERT_NE(ldd, nullptr);
  std::string libraries;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, ldd)) libraries += buffer;
  ::pclose(ldd);
  // ldd read the tool: it lists the C library, or says the tool is linked statically.
  ASSERT_TRUE(libraries.find("libc.so") != std::string::npos ||
              libraries.find("statically linked") != std::string::npos)
      << libraries;
  EXPECT_EQ(libraries.find("libQt"), std::string::npos) << libraries;
}

}  // namespace
}  // namespace formivex::test
