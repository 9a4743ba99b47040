// Writing a file the user named: real files, hard links, named pipes, devices and folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "report/TargetFile.h"

namespace formivex {
namespace {

namespace fs = std::filesystem;

class TargetFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("formivex-target-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string at(const char* name) const { return (dir_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static struct stat Stat(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
  }
  fs::path dir_;
};

TEST_F(TargetFile, ReplacedFileKeepsItsModeAndNoTemporaryFileStays) {
  for (const mode_t mode : {0640, 0600, 0444, 0755}) {
    const std::string path = at("listing.txt");
    std::ofstream(path) << "old";
    ::chmod(path.c_str(), mode);
    const TargetFileResult r = WriteTargetFile(path, "new text");
    if (mode == 0444 && ::geteuid() != 0) {  // not writable: refused, left alone
      EXPECT_FALSE(r.written);
      EXPECT_EQ(r.error, "Permission denied");
      EXPECT_EQ(Read(path), "old");
    } else {
      ASSERT_TRUE(r.written) << r.error;
      EXPECT_FALSE(r.inPlace);
      EXPECT_EQ(Read(path), "new text");
    }
    EXPECT_EQ(Stat(path).st_mode & 07777, mode);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
    ::chmod(path.c_str(), 0600);
    fs::remove(path);
  }
}

TEST_F(TargetFile, HardLinkedFileIsWrittenInPlace) {
  const std::string path = at("a.txt"), other = at("b.txt");
  std::ofstream(path) << "old text that is longer";
  ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
  const TargetFileResult r = WriteTargetFile(path, "new");
  ASSERT_TRUE(r.written) << r.error;
  EXPECT_TRUE(r.inPlace);
  EXPECT_EQ(Read(other), "new");
  EXPECT_EQ(Stat(path).st_ino, Stat(other).st_ino);
}

TEST_F(TargetFile, SymbolicLinkStaysAndItsTargetIsWritten) {
  const std::string path = at("real.txt"), link = at("link.txt");
  std::ofstream(path) << "old";
  ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
  ASSERT_TRUE(WriteTargetFile(link, "new").written);
  EXPECT_TRUE(S_ISLNK(Stat(link).st_mode));
  EXPECT_EQ(Read(path), "new");
}

TEST_F(TargetFile, LinkToNothingCreatesItsTargetAndStaysALink) {
  fs::create_directories(dir_ / "sub");
  struct Case {
    const char* link;
    const char* text;    // what the link holds
    const char* target;  // the file written, or nullptr: refused
  };
  const Case cases[] = {
      {"relative.pdf", "sub/x.pdf", "sub/x.pdf"},  // relative to the link's folder
      {"sub/up.pdf", "../y.pdf", "y.pdf"},         // from a link inside a folder
      {"chain.pdf", "relative.pdf", "sub/x.pdf"},  // a link to a link
      {"missing.pdf", "no/such/z.pdf", nullptr},   // its folder is missing
  };
  for (const Case& c : cases) {
    const std::string link = at(c.link);
    ASSERT_EQ(::symlink(c.text, link.c_str()), 0) << c.link;
    const TargetFileResult r = WriteTargetFile(link, std::string("to ") + c.link);
    EXPECT_TRUE(S_ISLNK(Stat(link).st_mode)) << c.link << ": the link was replaced";
    if (c.target) {
      ASSERT_TRUE(r.written) << c.link << ": " << r.error;
      EXPECT_EQ(Read(at(c.target)), std::string("to ") + c.link);
    } else {
      EXPECT_FALSE(r.written) << c.link;
      EXPECT_EQ(r.error, "No such file or directory");
    }
  }
  const std::string loop = at("loop.pdf");
  ASSERT_EQ(::symlink("loop.pdf", loop.c_str()), 0);
  const TargetFileResult looped = WriteTargetFile(loop, "x");
  EXPECT_FALSE(looped.written);
  EXPECT_EQ(looped.error, "Too many levels of symbolic links");
  EXPECT_TRUE(S_ISLNK(Stat(loop).st_mode));
}

TEST_F(TargetFile, NamedPipeIsWrittenInPlaceOrRefusedWithoutAReader) {
  const std::string pipe = at("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const TargetFileResult alone = WriteTargetFile(pipe, "x");
  EXPECT_FALSE(alone.written);
  EXPECT_TRUE(alone.refused);
  EXPECT_EQ(alone.error, "no program is reading from the named pipe");

  std::string received;
  std::thread reader([&] { received = Read(pipe); });
  TargetFileResult r;
  for (int attempt = 0; attempt < 200 && !r.written; ++attempt) {  // until the reader opened it
    r = WriteTargetFile(pipe, std::string(100000, 'p'));
    if (!r.written) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  reader.join();
  EXPECT_TRUE(r.written) << r.error;
  EXPECT_TRUE(r.inPlace);
  EXPECT_EQ(received, std::string(100000, 'p'));
  EXPECT_TRUE(S_ISFIFO(Stat(pipe).st_mode));
}

TEST_F(TargetFile, DevicesAreWrittenInPlaceAndFailuresGiveTheSystemsReason) {
  if (fs::exists("/dev/full")) {
    const TargetFileResult full = WriteTargetFile("/dev/full", "bytes");
    EXPECT_FALSE(full.written);
    EXPECT_EQ(full.error, "No space left on device");
    EXPECT_TRUE(S_ISCHR(Stat("/dev/full").st_mode));
  }
  EXPECT_TRUE(WriteTargetFile("/dev/null", "bytes").written);
  const TargetFileResult folder = WriteTargetFile(dir_.string(), "bytes");
  EXPECT_FALSE(folder.written);
  EXPECT_EQ(folder.error, "Is a directory");
  const TargetFileResult missing = WriteTargetFile(at("no/such/folder.txt"), "bytes");
  EXPECT_FALSE(missing.opened);
  EXPECT_EQ(missing.error, "No such file or directory");
}

TEST_F(TargetFile, NewFileGetsTheUsualMode) {
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(WriteTargetFile(at("new.txt"), "text").written);
  ::umask(mask);
  EXPECT_EQ(Stat(at("new.txt")).st_mode & 07777, 0644u);
  EXPECT_EQ(Read(at("new.txt")), "text");
}

}  // namespace
}  // namespace formivex
