#include <gtest/gtest.h>

#include <filesystem>

#include "elements/CatalogueLocation.h"
#include "tests/elements/CatalogueFixtures.h"

namespace formivex {
namespace {

using test::TempFolder;

// Runs the test body in another working folder and goes back afterwards.
class WorkingFolder {
 public:
  explicit WorkingFolder(const std::filesystem::path& path)
      : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~WorkingFolder() {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
  }

 private:
  std::filesystem::path saved_;
};

TEST(CatalogueLocation, SearchOrder) {
  const auto paths = CatalogueSearchPaths("/opt/formivex/bin");
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_EQ(paths[0], std::filesystem::path("elements.txt"));
  EXPECT_EQ(paths[1], std::filesystem::path("/opt/formivex/bin/elements.txt"));
  EXPECT_TRUE(paths[2].is_absolute());
  EXPECT_EQ(paths[2].filename(), "elements.txt");
  EXPECT_EQ(paths[2].parent_path().filename(), "formivex");
  // Without the program's folder only the working folder and the data folder remain.
  EXPECT_EQ(CatalogueSearchPaths({}).size(), 2u);
}

struct LocationCase {
  const char* name;
  bool inWorkingFolder;
  bool besideProgram;
  bool folderNamedLikeCatalogue;  // a folder "elements.txt" in the working folder
  int expected;                   // 0 working folder, 1 beside the program, -1 not found there
};

void PrintTo(const LocationCase& c, std::ostream* os) { *os << c.name; }

class CatalogueLocationTest : public ::testing::TestWithParam<LocationCase> {};

TEST_P(CatalogueLocationTest, FirstExistingFileWins) {
  const LocationCase& c = GetParam();
  TempFolder work, program;
  if (c.inWorkingFolder) work.Write("elements.txt", ";w\n");
  if (c.folderNamedLikeCatalogue) std::filesystem::create_directory(work.path() / "elements.txt");
  if (c.besideProgram) program.Write("elements.txt", ";p\n");
  WorkingFolder inside(work.path());
  const auto found = LocateCatalogue(program.path());
  const auto paths = CatalogueSearchPaths(program.path());
  if (c.expected >= 0) {
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, paths[static_cast<std::size_t>(c.expected)]);
  } else {
    // Only the installed catalogue may be found, if this machine has one.
    EXPECT_TRUE(!found || *found == paths[2]);
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, CatalogueLocationTest,
                         ::testing::Values(LocationCase{"WorkingFolderFirst", true, true, false, 0},
                                           LocationCase{"BesideProgram", false, true, false, 1},
                                           LocationCase{"FolderIsNotACatalogue", false, true, true,
                                                        1},
                                           LocationCase{"Nowhere", false, false, false, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace formivex
