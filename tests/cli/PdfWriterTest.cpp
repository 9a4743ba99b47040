// --pdf through the separate PDF writer: the hand-over, the writer's reasons, and a formivex-cli
// that loads no Qt library.
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <sstream>

#include "ToolRun.h"
#include "cli/PdfListingCodec.h"
#include "cli/PdfWriterProcess.h"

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
  const std::array<std::string, 7> damaged = {
      "",                                             // nothing
      whole.substr(0, whole.size() - 1),              // cut short in the last cell
      whole + "x",                                    // trailing bytes
      "formivex-pdf-listing 2\n" + whole.substr(23),  // another signature
      whole.substr(0, 23) + "99999999999999999999:",  // a length beyond any text
      whole.substr(0, 23) + "-1:x",                   // not a length
      whole.substr(0, 23) + "0" + whole.substr(23),   // a length with a leading zero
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
    return RunCommand("'" + tool + "'", arguments);
  }

  // `start` as a shell reads it (variables, a name found on PATH), in the test's folder.
  Outcome RunCommand(const std::string& start, const std::string& arguments) const {
    const std::string command = "cd '" + dir_.string() + "' && " + start + " " + arguments + " >'" +
                                (dir_ / "out").string() + "' 2>'" + (dir_ / "err").string() + "'";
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
  const Outcome outcome = Run(
      CopyTool("cat > \"$(dirname \"$0\")/../handed\"; printf '%%PDF-1.4\\n%%%%EOF\\n' > x.pdf"),
      "--mass 138.0552 --pdf x.pdf");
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

// A writer that misbehaves never gives success, never keeps the tool waiting on a descriptor
// its child holds, never leaves its scratch file behind, and its reason is shown escaped and cut.
TEST_F(PdfWriterRun, AWriterThatMisbehavesIsAFailureWithAReasonShownSafely) {
  const struct {
    const char* name;
    const char* writer;
    const char* message;
  } cases[] = {
      {"exits 0 without a file", "cat >/dev/null; exit 0",
       "cannot write x.pdf: the PDF writer ended without writing the file"},
      {"leaves the old file", "cat >/dev/null; exit 0",
       "cannot write x.pdf: the PDF writer ended without writing the file"},
      {"writes a cut PDF", "cat >/dev/null; printf '%%PDF-1.4 cut' > x.pdf",
       "cannot write x.pdf: the PDF writer left an incomplete PDF"},
      {"writes no PDF", "cat >/dev/null; echo text > x.pdf",
       "cannot write x.pdf: the PDF writer left a file that is not a PDF"},
      {"says something and exits 0",
       "cat >/dev/null; printf '%%PDF-1.4\\n%%%%EOF\\n' > x.pdf; printf '\\033[2Jx' >&3",
       "exited 0 but gave a reason: \\x1b[2Jx"},
      {"a reason of 64 KB with control bytes",
       "cat >/dev/null; head -c 70000 /dev/zero | tr '\\000' '\\033' >&3; exit 1",
       "cannot write x.pdf: \\x1b\\x1b"},
      {"its child keeps descriptor 3 open", "cat >/dev/null; sleep 600 & exit 0",
       "the PDF writer ended without writing the file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_ / "bin");
    std::filesystem::remove(dir_ / "x.pdf");
    if (std::string(c.name) == "leaves the old file")
      std::ofstream(dir_ / "x.pdf") << "%PDF-1.4\n%%EOF\n";
    const Outcome outcome = Run(CopyTool(c.writer), "--mass 138.0552 --pdf x.pdf");
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err.substr(0, 500);
    EXPECT_EQ(outcome.err.find('\x1b'), std::string::npos);
    EXPECT_LT(outcome.err.size(), 2000u);
  }
}

TEST_F(PdfWriterRun, AKilledWritersScratchFileIsRemoved) {
  const auto tmp = dir_ / "tmp";
  std::filesystem::create_directories(tmp);
  const std::string tool =
      CopyTool("cat >/dev/null; echo partial > \"$TMPDIR/formivex-123456.pdf\"; kill -9 $$");
  const Outcome outcome =
      RunCommand("TMPDIR='" + tmp.string() + "' '" + tool + "'", "--mass 138.0552 --pdf x.pdf");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find("stopped on signal 9"), std::string::npos) << outcome.err;
  EXPECT_TRUE(std::filesystem::is_empty(tmp));
}

// A writer that hangs is stopped at the deadline with the processes it started.
TEST_F(PdfWriterRun, AWriterThatHangsIsStoppedAtTheDeadline) {
  CopyTool("sleep 600");
  std::string error;
  const bool printed = cli::PrintWithPdfWriter(dir_ / "bin" / "formivex-cli-pdf", OddListing(),
                                               error, std::chrono::milliseconds(300));
  EXPECT_FALSE(printed);
  EXPECT_NE(error.find("formivex-cli-pdf did not finish within 300 ms and was stopped"),
            std::string::npos)
      << error;
}

// The writer is looked for beside the program's own resolved file: never in the current folder,
// whatever name the shell started the tool by.
TEST_F(PdfWriterRun, TheWriterIsNeverTakenFromTheCurrentFolder) {
  CopyTool("cat >/dev/null; printf '%%PDF-1.4\\n%%%%EOF\\n' > x.pdf");
  std::ofstream(dir_ / "formivex-cli-pdf") << "#!/bin/sh\ntouch ran-from-current-folder\n";
  ::chmod((dir_ / "formivex-cli-pdf").c_str(), 0755);
  const Outcome outcome =
      RunCommand("PATH='" + (dir_ / "bin").string() + "':\"$PATH\" formivex-cli",
                 "--mass 138.0552 --pdf x.pdf");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "ran-from-current-folder"));

  const std::filesystem::path self = cli::OwnExecutable("test_pdfwriter");
  EXPECT_TRUE(self.is_absolute()) << self;
  EXPECT_EQ(cli::OwnExecutable("formivex-cli", "/no/proc/self/exe"), std::filesystem::path());
  EXPECT_EQ(cli::OwnExecutable((dir_ / "bin" / "." / "formivex-cli").c_str(), "/no/proc/self/exe"),
            std::filesystem::canonical(dir_ / "bin" / "formivex-cli"));
  std::string error;
  EXPECT_FALSE(cli::PdfWriterPrinter({})(OddListing(), error));
  EXPECT_NE(error.find("printing is not available (the folder of formivex-cli is unknown"),
            std::string::npos)
      << error;
}

// --pdf onto a symbolic link writes its target, through the real tool and its real writer.
TEST_F(PdfWriterRun, APdfOntoASymbolicLinkWritesItsTarget) {
  std::filesystem::create_directories(dir_ / "sub");
  std::filesystem::create_symlink("sub/x.pdf", dir_ / "dangling.pdf");
  std::filesystem::create_symlink("missing/x.pdf", dir_ / "nowhere.pdf");
  const std::string environment = "HOME='" + dir_.string() + "' XDG_CONFIG_HOME='" +
                                  (dir_ / "config").string() + "' QT_QPA_PLATFORM=offscreen '" +
                                  FORMIVEX_CLI + "'";
  const Outcome written = RunCommand(environment, "--mass 138.0552 --pdf dangling.pdf");
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "dangling.pdf"));
  EXPECT_GT(std::filesystem::file_size(dir_ / "sub" / "x.pdf"), 100u);
  const Outcome refused = RunCommand(environment, "--mass 138.0552 --pdf nowhere.pdf");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("cannot write nowhere.pdf: "), std::string::npos) << refused.err;
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "nowhere.pdf"));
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
