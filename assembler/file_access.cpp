#include "assembler/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <system_error>

namespace tarn {
namespace {

namespace fs = std::filesystem;

// Writes a temporary file beside the target and renames it over the target at Close.
class SystemOutputStream : public OutputStream {
 public:
  SystemOutputStream(std::FILE* file, std::string temporary, std::string target)
      : file_(file), temporary_(std::move(temporary)), target_(std::move(target)) {}
  ~SystemOutputStream() override { static_cast<void>(Close()); }

  bool Write(std::string_view bytes) override {
    if (!file_) return false;
    return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
  }
  bool Close() override {
    if (!file_) return true;
    bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (closed && std::rename(temporary_.c_str(), target_.c_str()) == 0) return true;
    ::unlink(temporary_.c_str());
    return false;
  }
  void Discard() override {
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
    ::unlink(temporary_.c_str());
  }

 private:
  std::FILE* file_;
  std::string temporary_;
  std::string target_;
};

class MemoryOutputStream : public OutputStream {
 public:
  MemoryOutputStream(MemoryFileAccess& files, std::string path, std::shared_ptr<std::string> bytes)
      : files_(files), path_(std::move(path)), bytes_(std::move(bytes)) {}
  bool Write(std::string_view bytes) override {
    bytes_->append(bytes);
    return true;
  }
  bool Close() override { return true; }
  // In memory the bytes go straight to the file: a discarded one is gone.
  void Discard() override {
    if (files_.Find(path_) == bytes_.get()) files_.Remove(path_);
  }

 private:
  MemoryFileAccess& files_;
  std::string path_;
  std::shared_ptr<std::string> bytes_;
};

// The file a link names, as a path to put the new file beside; the path itself when it is no
// link (or the link cannot be read).
std::string LinkTarget(const std::string& path) {
  std::error_code ec;
  fs::path target = path;
  for (int hops = 0; hops < 40 && fs::is_symlink(target, ec); ++hops) {
    fs::path next = fs::read_symlink(target, ec);
    if (ec) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target.string();
}

// A new file beside `target` (its name and a random suffix), opened for writing with the
// permissions a new file gets.
int OpenTemporary(const std::string& target, std::string* temporary) {
  std::random_device entropy;
  for (int tries = 0; tries < 100; ++tries) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".tarn-%08x", static_cast<unsigned>(entropy()));
    *temporary = target + suffix;
    int fd = ::open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The folder part of a path, without its last "/"; "" for a name without one.
std::string ParentOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

bool SystemFileAccess::ReadSource(const std::string& path, std::string* bytes) {
  // Not blocking on open: a FIFO without a writer would wait for one.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<size_t>(st.st_size) <= kSourceSizeLimit;
  if (ok) {
    bytes->resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < bytes->size()) {
      ssize_t n = read(fd, bytes->data() + done, bytes->size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    // A file that shrank meanwhile is read as far as it went.
    bytes->resize(done);
  }
  close(fd);
  return ok;
}

bool SystemFileAccess::Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

std::vector<std::string> SystemFileAccess::FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

std::string SystemFileAccess::FullPath(const std::string& path) {
  std::error_code ec;
  fs::path full = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return ec ? path : full.string();
}

FileIdentity SystemFileAccess::Identify(const std::string& path) {
  FileIdentity identity;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return identity;
  identity.exists = true;
  identity.regular = S_ISREG(st.st_mode);
  identity.folder = S_ISDIR(st.st_mode);
  identity.device = st.st_dev;
  identity.inode = st.st_ino;
  return identity;
}

std::unique_ptr<OutputStream> SystemFileAccess::Create(const std::string& path) {
  std::string target = LinkTarget(path);
  struct stat st;
  bool exists = ::stat(target.c_str(), &st) == 0;
  // Only a regular file is replaced (a FIFO would block, a device or folder is no output); a
  // file the user may not write stays as it is.
  if (exists && (!S_ISREG(st.st_mode) || ::access(target.c_str(), W_OK) != 0)) return nullptr;
  std::string temporary;
  int fd = OpenTemporary(target, &temporary);
  if (fd < 0) return nullptr;
  if (exists) static_cast<void>(::fchmod(fd, st.st_mode & 07777));
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    ::close(fd);
    ::unlink(temporary.c_str());
    return nullptr;
  }
  // The writers buffer their own bytes: each write goes straight through, so a failed one
  // shows at the write that failed.
  std::setvbuf(file, nullptr, _IONBF, 0);
  return std::make_unique<SystemOutputStream>(file, std::move(temporary), std::move(target));
}

void SystemFileAccess::Remove(const std::string& path) { std::remove(path.c_str()); }

bool SystemFileAccess::MakeFolder(const std::string& path) {
  std::error_code ec;
  fs::create_directory(path, ec);
  return !ec && fs::is_directory(path, ec);
}

bool SystemFileAccess::CanWrite(const std::string& folder) {
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::string SystemFileAccess::UserDataFolder() {
  const auto absolute_folder = [](const char* name) -> std::string {
    const char* value = std::getenv(name);
    // A relative path would depend on where the program was started.
    if (!value || value[0] != '/') return "";
    std::string folder = value;
    return folder.back() == '/' ? folder : folder + "/";
  };
  if (std::string data = absolute_folder("XDG_DATA_HOME"); !data.empty()) return data + "QVKey/";
  if (std::string home = absolute_folder("HOME"); !home.empty())
    return home + ".local/share/QVKey/";
  return "";
}

void MemoryFileAccess::AddFile(const std::string& path, std::string bytes) {
  files_[path] = std::make_shared<std::string>(std::move(bytes));
}

const std::string* MemoryFileAccess::Find(const std::string& path) const {
  auto it = files_.find(path);
  return it == files_.end() ? nullptr : it->second.get();
}

std::vector<std::string> MemoryFileAccess::Paths() const {
  std::vector<std::string> paths;
  for (const auto& [path, bytes] : files_) paths.push_back(path);
  return paths;
}

bool MemoryFileAccess::ReadSource(const std::string& path, std::string* bytes) {
  const std::string* found = Find(path);
  if (!found || found->size() > kSourceSizeLimit) return false;
  *bytes = *found;
  return true;
}

bool MemoryFileAccess::Exists(const std::string& path) {
  return files_.count(path) != 0 || IsFolder(path);
}

std::vector<std::string> MemoryFileAccess::FolderNames(const std::string& folder) {
  std::set<std::string> names;
  std::string prefix = folder.empty() || folder.back() != '/' ? folder + "/" : folder;
  auto collect = [&](const std::string& path) {
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return;
    std::string rest = path.substr(prefix.size());
    names.insert(rest.substr(0, rest.find('/')));
  };
  for (const auto& [path, bytes] : files_) collect(path);
  for (const std::string& path : folders_) collect(path);
  return {names.begin(), names.end()};
}

FileIdentity MemoryFileAccess::Identify(const std::string& path) {
  FileIdentity identity;
  identity.exists = Exists(path) || specials_.count(path) != 0;
  identity.regular = files_.count(path) != 0 && specials_.count(path) == 0;
  identity.folder = !identity.regular && IsFolder(path);
  identity.inode = std::hash<std::string>{}(path);
  return identity;
}

std::unique_ptr<OutputStream> MemoryFileAccess::Create(const std::string& path) {
  std::string parent = ParentOf(path);
  if (IsFolder(path) || specials_.count(path) || (!parent.empty() && !IsFolder(parent)))
    return nullptr;
  if (!files_.count(path) && !CanWrite(parent)) return nullptr;
  auto bytes = std::make_shared<std::string>();
  files_[path] = bytes;
  return std::make_unique<MemoryOutputStream>(*this, path, bytes);
}

bool MemoryFileAccess::MakeFolder(const std::string& path) {
  if (files_.count(path)) return false;
  if (IsFolder(path)) return true;
  if (!CanWrite(ParentOf(path))) return false;
  folders_.insert(path);
  return true;
}

void MemoryFileAccess::MakeReadOnly(const std::string& folder) {
  std::string name = folder;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  folders_.insert(name);
  read_only_.insert(name);
}

bool MemoryFileAccess::CanWrite(const std::string& folder) {
  std::string name = folder;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  return read_only_.count(name) == 0;
}

bool MemoryFileAccess::IsFolder(const std::string& path) const {
  if (path.empty() || path == "/" || folders_.count(path)) return true;
  std::string prefix = path.back() == '/' ? path : path + "/";
  auto after = files_.lower_bound(prefix);
  return after != files_.end() && after->first.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace tarn
