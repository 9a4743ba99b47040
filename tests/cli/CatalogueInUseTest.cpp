// The real tool names the catalogue it reads: --version shows its path, and a catalogue of the
// current folder that shadows the one beside the program is said once on standard error.
#include "tests/cli/ToolRun.h"

namespace formivex::test {
namespace {

using CatalogueInUseTest = ToolRun;

std::string Shipped() {
  std::ifstream file(FORMIVEX_SHIPPED_CATALOGUE, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(CatalogueInUseTest, VersionNamesTheCatalogueAndAShadowingOneIsSaidOnce) {
  const struct {
    const char* name;
    std::string catalogue;  ///< of the current folder
    bool noted;
  } cases[] = {
      {"a catalogue of its own", "; a catalogue of this folder\n" + Shipped(), true},
      {"a copy of the shipped one", Shipped(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = File("elements.txt", c.catalogue);
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const std::string here = "cd '" + folder + "' &&";

    const Outcome version = Tool(here, "--version");
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_NE(version.out.find("\ncatalogue: " + path + "\n"), std::string::npos) << version.out;

    for (const char* command :
         {"find --mz 195.0879 --limit 1", "isotopes H2O", "--list-elements"}) {
      SCOPED_TRACE(command);
      const Outcome r = Tool(here, command);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(Count(r.err, "note: reading elements.txt of the current folder, not "),
                c.noted ? 1u : 0u)
          << r.err;
    }
  }
}

}  // namespace
}  // namespace formivex::test
