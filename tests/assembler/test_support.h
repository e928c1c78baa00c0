#pragma once
// Shared helpers for the assembler tests: temporary folders, files, and running tarn.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "tests/services/temp_folder.h"

namespace tarn_test {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with the object: the tests'
// shared one, seen as a path.
class TempFolder {
 public:
  const fs::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  // Writes a file (and its folders) inside the folder; its path.
  fs::path Write(const std::string& name, const std::string& text) const {
    fs::path file = path_ / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

 private:
  workbench::TempFolder folder_{"tarn-test"};
  fs::path path_ = fs::path(folder_.Path()).parent_path();
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct ProcessResult {
  int exit_code = -1;
  std::string output;
};

// Runs the built tarn with its arguments (stdin not a terminal) in `folder`; exit code 124
// when it has not ended after a minute.
inline ProcessResult RunTarnExe(const std::vector<std::string>& args,
                                const std::string& folder = ".",
                                const std::string& exe = TARN_EXE) {
  // A run that waits for ever (on a FIFO, say) fails its test instead of stopping the suite.
  std::string command = "cd '" + folder + "' && timeout 60 '" + exe + "'";
  for (const std::string& a : args) command += " '" + a + "'";
  command += " </dev/null 2>&1";
  ProcessResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  int status = pclose(pipe);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// "address word" of every code line of a listing (the first word of each), but the fuse words
// of the DEVICE line.
inline std::vector<std::string> ListedCode(const std::string& listing) {
  static const std::regex kCodeLine(R"(^ *\d+  ([0-9A-F]{4})  ([0-9A-F]{4})  .*$)");
  std::vector<std::string> code;
  std::istringstream in(listing);
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    if (line.find("DEVICE") != std::string::npos) continue;
    if (std::regex_match(line, m, kCodeLine)) code.push_back(m[1].str() + " " + m[2].str());
  }
  return code;
}

// A source that draws none of the end-of-pass-1 warnings in the IDE's mode, nor warning 69,
// without its END.
inline constexpr const char* kQuietIdeHeader =
    "\tDEVICE QV18AC, OSCHS2\n\tFREQ 4000000\n\tIRC_CAL irc_slow\n";

}  // namespace tarn_test
