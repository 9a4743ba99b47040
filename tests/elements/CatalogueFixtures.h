#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace formivex::test {

/// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "formivex-elements-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  /// Writes the bytes as they are (no line-end translation) and returns the file's path.
  std::filesystem::path Write(const std::string& name, std::string_view bytes) const {
    const std::filesystem::path file = path_ / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
  }

 private:
  std::filesystem::path path_;
};

/// n well-formed entry lines "k  Ek  k.5  1.25  2", k counting from first, each ended by end.
inline std::string EntryLines(int n, int first = 1, std::string_view end = "\n") {
  std::string text;
  for (int k = first; k < first + n; ++k) {
    text +=
        std::to_string(k) + "  E" + std::to_string(k) + "  " + std::to_string(k) + ".5  1.25  2";
    text += end;
  }
  return text;
}

}  // namespace formivex::test
