#include "services/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "services/save_leftovers.h"

namespace workbench {

namespace lo = leftovers;

namespace {

// As many links as the system itself follows before it gives up.
constexpr int kMostLinks = 40;
// How long a save asked to pause waits to be killed, in tenths of a second.
constexpr int kPauseTenths = 600;

// Makes the folder's entries as durable as the files in it.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

// The file that file_name finally names once every symbolic link on the way is followed (a
// relative link counts from the link's own folder); file_name itself when it is no link. False
// with reason for a loop of links.
[[nodiscard]] bool ResolveLinks(const std::string& file_name, std::string& target,
                                std::string& reason) {
  target = file_name;
  for (int hops = 0; hops <= kMostLinks; ++hops) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(target.c_str(), buffer, sizeof buffer - 1);
    if (length < 0) {
      reason = std::strerror(errno);
      return false;
    }
    const std::string link(buffer, static_cast<std::size_t>(length));
    if (link.front() == '/') {
      target = link;
    } else {
      target = FolderOf(target);
      target += '/';
      target += link;
    }
  }
  reason = std::strerror(ELOOP);
  return false;
}

// The writer of the file's own bytes: with the pause asked for, it writes half of them, tells
// the test and waits to be killed before it writes the rest.
FileBytesWriter PausingWriter(const FileBytesWriter& writer) {
  const char* signal = std::getenv(kPauseSaveVariable);
  if (!signal || !*signal) return writer;
  return [writer, signal_file = std::string(signal)](int fd, std::string_view bytes) {
    const std::size_t half = bytes.size() / 2;
    if (!writer(fd, bytes.substr(0, half)) || ::fsync(fd) != 0) return false;
    const int told = ::open(signal_file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (told >= 0) ::close(told);
    for (int tenth = 0; tenth < kPauseTenths; ++tenth) ::usleep(100000);
    return writer(fd, bytes.substr(half));
  };
}

// Writes bytes into fd from its start and cuts it there; false with errno set.
bool WriteFromStart(int fd, std::string_view bytes, const FileBytesWriter& writer) {
  errno = 0;
  return ::lseek(fd, 0, SEEK_SET) == 0 && writer(fd, bytes) &&
         ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
}

// The process's umask, read without changing it (setting it to read it back would race with
// every other thread that makes a file meanwhile); the usual 022 where the system does not say.
mode_t ProcessUmask() {
  const std::optional<std::string> status = lo::ReadFileBytes("/proc/self/status");
  const std::string_view key = "\nUmask:\t";
  const std::size_t at = status ? status->find(key) : std::string::npos;
  if (at == std::string::npos) return 022;
  return static_cast<mode_t>(std::strtoul(status->c_str() + at + key.size(), nullptr, 8));
}

std::string ErrorText(int error) { return std::strerror(error != 0 ? error : EIO); }

// The owner and group a new file is to have, and its mode.
struct Ownership {
  uid_t uid;
  gid_t gid;
  mode_t mode;
};

// Gives fd the owner, group and mode of `like` as far as the system lets this saver; a group it
// cannot give gets no rights, so the file is never more open than the one it stands for.
bool TakeOwnership(int fd, const Ownership& like) {
  mode_t mode = like.mode;
  if (::fchown(fd, like.uid, like.gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), like.gid) != 0)
    mode &= ~static_cast<mode_t>(070);
  return ::fchmod(fd, mode) == 0;
}

// A new file beside the old one: the bytes are written to it and it takes the old file's place
// by a rename, or it is gone again. false with reason (or, with in_place, because the old file's
// owner could not be given to it, or the folder cannot be written: the file must then be
// written over in place).
[[nodiscard]] bool ReplaceByRename(const std::string& target, const struct stat* old_file,
                                   std::string_view bytes, const ReplaceOptions& options,
                                   bool& in_place, std::string& reason) {
  std::string temporary;
  const int fd = lo::CreateLocked(FolderOf(target), lo::kTemporaryPrefix, bytes.size(),
                                  CheckOfBytes(bytes), temporary);
  if (fd < 0) {
    const int error = errno;
    reason = ErrorText(error);
    in_place = old_file && S_ISREG(old_file->st_mode) && error == EACCES;
    return false;
  }
  // The owner first: a change of owner takes the set-id bits away again.
  if (old_file && ::fchown(fd, old_file->st_uid, old_file->st_gid) != 0) {
    ::unlink(temporary.c_str());
    ::close(fd);
    in_place = true;
    return false;
  }
  mode_t mode = static_cast<mode_t>(old_file ? old_file->st_mode & 07777 : 0);
  if (old_file && (options.create_mode & 0111)) mode |= (mode & 0444) >> 2;
  // A new file gets what the umask leaves of create_mode, as open() would have given it.
  if (!old_file) mode = static_cast<mode_t>(options.create_mode) & ~ProcessUmask();
  errno = 0;
  bool ok = WriteFromStart(fd, bytes, PausingWriter(options.writer)) && ::fchmod(fd, mode) == 0;
  int error = errno;
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    reason = ErrorText(error);
    ::unlink(temporary.c_str());
  }
  // The lock goes only now: until the rename nobody may take the temporary for one left.
  ok = (::close(fd) == 0) && ok;
  return ok;
}

// Where the copy of a file written over in place goes: the folder asked for when it can be
// made, else the file's own.
std::string CopiesFolderFor(const std::string& target, const std::string& asked) {
  if (asked.empty()) return FolderOf(target);
  MakePrivateFolder(asked);
  if (::access(asked.c_str(), W_OK | X_OK) != 0) return FolderOf(target);
  std::string folder = asked;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// The full copy of the old bytes and its note, on disk before the file is written over. The
// copy stays locked through copy_fd for as long as the write goes on.
struct KeptCopy {
  std::string copy;
  std::string note;
  int copy_fd = -1;
};

[[nodiscard]] bool KeepCopy(const std::string& folder, const std::string& target,
                            std::string_view old_bytes, std::string_view new_bytes, KeptCopy& kept,
                            std::string& reason) {
  kept.copy_fd = lo::CreateLocked(folder, lo::kCopyPrefix, old_bytes.size(),
                                  CheckOfBytes(old_bytes), kept.copy);
  if (kept.copy_fd < 0) {
    reason = ErrorText(errno);
    return false;
  }
  errno = 0;
  bool ok = WriteFromStart(kept.copy_fd, old_bytes, WriteAllBytes);
  kept.note = kept.copy + lo::kNoteSuffix;
  const int note_fd =
      ok ? ::open(kept.note.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600) : -1;
  char absolute[PATH_MAX];
  const std::string file = ::realpath(target.c_str(), absolute) ? absolute : target;
  const std::string note = lo::NoteText({.file = file,
                                         .old_check = CheckOfBytes(old_bytes),
                                         .old_size = old_bytes.size(),
                                         .new_check = CheckOfBytes(new_bytes),
                                         .new_size = new_bytes.size()});
  ok = note_fd >= 0 && WriteAllBytes(note_fd, note) && ::fsync(note_fd) == 0;
  const int error = errno;
  if (note_fd >= 0) ok = ::close(note_fd) == 0 && ok;
  if (!ok) {
    reason = ErrorText(error);
    ::unlink(kept.note.c_str());
    ::unlink(kept.copy.c_str());
    ::close(kept.copy_fd);
    return false;
  }
  SyncFolder(folder);
  return true;
}

// The note goes first: a copy without its note is never needed, and a later run removes it.
void DropCopy(const KeptCopy& kept) {
  ::unlink(kept.note.c_str());
  ::unlink(kept.copy.c_str());
  ::close(kept.copy_fd);
}

// For a file whose other names (hard links), owner or folder a new file could not keep: a full
// copy of the old bytes goes to disk first, with a note of whose copy it is, then the file
// itself is written over. A failed write puts the old bytes back; only when that fails too do
// the copy and its note stay, and reason names the copy.
[[nodiscard]] bool WriteOverInPlace(const std::string& target, const struct stat& old_file,
                                    std::string_view bytes, const ReplaceOptions& options,
                                    std::string& reason) {
  const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
  std::string old_bytes;
  if (fd < 0 || !lo::ReadWhole(fd, old_bytes)) {
    reason = ErrorText(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  KeptCopy kept;
  const std::string folder = CopiesFolderFor(target, options.copies_folder);
  if (!KeepCopy(folder, target, old_bytes, bytes, kept, reason) &&
      (folder == FolderOf(target) ||
       !KeepCopy(FolderOf(target), target, old_bytes, bytes, kept, reason))) {
    ::close(fd);
    return false;
  }
  const bool written = WriteFromStart(fd, bytes, PausingWriter(options.writer));
  const int write_error = errno;
  const bool whole = written || WriteFromStart(fd, old_bytes, WriteAllBytes);
  if (!written && whole) {
    // The old bytes back with their old time: the editors do not take them for another
    // program's.
    const struct timespec times[2] = {old_file.st_atim, old_file.st_mtim};
    (void)::futimens(fd, times);
  }
  const bool closed = ::close(fd) == 0;
  if (written && closed) {
    DropCopy(kept);
    return true;
  }
  reason = written ? ErrorText(errno) : ErrorText(write_error);
  if (whole && closed) {
    DropCopy(kept);
  } else {
    reason += "; the old text is kept in " + kept.copy;
    ::close(kept.copy_fd);
  }
  return false;
}

}  // namespace

bool MakePrivateFolder(const std::string& folder) {
  std::error_code error;
  // What is kept there may be any user's source: the folder is for its owner alone.
  if (std::filesystem::create_directories(folder, error))
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
  return std::filesystem::is_directory(folder, error);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::uint64_t CheckOfBytes(std::string_view bytes) {
  std::uint64_t check = 14695981039346656037ull;
  for (unsigned char c : bytes) check = (check ^ c) * 1099511628211ull;
  return check;
}

bool WriteAllBytes(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void RemoveLeftovers(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    const std::string path = folder + "/" + entry->d_name;
    std::optional<lo::LeftName> left = lo::ParseName(name, lo::kTemporaryPrefix);
    if (!left) {
      left = lo::ParseName(name, lo::kCopyPrefix);
      // A copy that a note holds is the old text of a file whose write may have been cut off.
      std::error_code error;
      if (left && std::filesystem::exists(path + lo::kNoteSuffix, error)) continue;
    }
    if (!left || left->writer == ::getpid()) continue;
    if (lo::Abandoned(path, *left) && lo::HoldsWhatItsNameSays(path, *left)) ::unlink(path.c_str());
  }
  ::closedir(dir);
}

bool ReplaceFileContents(const std::string& file_name, std::string_view bytes, std::string& reason,
                         const ReplaceOptions& options) {
  // Through a link the file it names is replaced; the link stays as it was.
  std::string target;
  if (!ResolveLinks(file_name, target, reason)) return false;
  RemoveLeftovers(FolderOf(target));
  struct stat old_file {};
  const bool existed = ::stat(target.c_str(), &old_file) == 0;
  // A new file in its place would leave the other names of a hard-linked file with the old
  // text.
  bool in_place = existed && S_ISREG(old_file.st_mode) && old_file.st_nlink > 1;
  if (!in_place &&
      ReplaceByRename(target, existed ? &old_file : nullptr, bytes, options, in_place, reason))
    return true;
  if (!in_place) return false;
  return WriteOverInPlace(target, old_file, bytes, options, reason);
}

bool ReplaceFileContents(const std::string& file_name, std::string_view bytes, std::string& reason,
                         const FileBytesWriter& writer, unsigned create_mode) {
  ReplaceOptions options;
  options.writer = writer;
  options.create_mode = create_mode;
  return ReplaceFileContents(file_name, bytes, reason, options);
}

bool CopyToNewFile(const std::string& source, const std::string& dest, std::string& reason,
                   const FileBytesWriter& writer) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  std::string bytes;
  if (in < 0 || ::fstat(in, &info) != 0 || !lo::ReadWhole(in, bytes)) {
    reason = ErrorText(errno);
    if (in >= 0) ::close(in);
    return false;
  }
  ::close(in);
  const std::string folder = FolderOf(dest);
  RemoveLeftovers(folder);
  std::string temporary;
  const int fd =
      lo::CreateLocked(folder, lo::kTemporaryPrefix, bytes.size(), CheckOfBytes(bytes), temporary);
  if (fd < 0) {
    reason = ErrorText(errno);
    return false;
  }
  errno = 0;
  // The set-id bits stay with the source: a backup is never a program run as somebody else.
  bool ok = WriteFromStart(fd, bytes, writer) &&
            TakeOwnership(fd, {info.st_uid, info.st_gid, info.st_mode & 0777});
  int error = errno;
  if (ok && ::rename(temporary.c_str(), dest.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    reason = ErrorText(error);
    ::unlink(temporary.c_str());
  }
  ok = ::close(fd) == 0 && ok;
  return ok;
}

}  // namespace workbench
