// The one opener of input files and its one size limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "text/BoundedText.h"

namespace formivex {
namespace {

class OpenTextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("formivex-open-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(OpenTextFileTest, OpensAFileAndRefusesAFolderAMissingFileAndAnOversizedFile) {
  const std::filesystem::path peaks = dir_ / "peaks.txt";
  std::ofstream(peaks) << "195.0877 100\n";
  OpenedFile opened = OpenTextFile(peaks);
  ASSERT_EQ(opened.fault, OpenFault::None);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(opened.stream), {}), "195.0877 100\n");

  EXPECT_EQ(OpenTextFile(dir_).fault, OpenFault::Folder);

  const OpenedFile missing = OpenTextFile(dir_ / "missing.txt");
  EXPECT_EQ(missing.fault, OpenFault::System);
  EXPECT_EQ(missing.reason, "No such file or directory");

  // One byte over the limit (a sparse file: no disk is used) is refused before reading; the
  // limit itself is read.
  const std::filesystem::path large = dir_ / "large.mgf";
  std::ofstream{large};
  std::filesystem::resize_file(large, kMaxTextBytes + 1);
  EXPECT_EQ(OpenTextFile(large).fault, OpenFault::TooLarge);
  std::filesystem::resize_file(large, kMaxTextBytes);
  EXPECT_EQ(OpenTextFile(large).fault, OpenFault::None);
  EXPECT_EQ(SizeText(kMaxTextBytes), "256 MiB");
}

}  // namespace
}  // namespace formivex
