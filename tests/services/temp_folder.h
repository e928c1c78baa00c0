#pragma once
// A folder of its own for each test, removed with everything in it afterwards. Every test
// program makes its temporary folders by this one; a folder that cannot be made stops the test
// rather than leaving it to write beside the root.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace workbench {

class TempFolder {
 public:
  // Named "<name> " and six random characters, under the system's temporary folder.
  explicit TempFolder(const std::string& name = "qv test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (name + " XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("no temporary folder for \"" + name + "\"");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder with a trailing "/".
  std::string Path() const { return path_ + "/"; }

 private:
  std::string path_;
};

// The names of what `folder` holds, sorted; none where it cannot be read.
inline std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace workbench
