#include "services/save_leftovers.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/text.h"
#include "services/replace_file.h"

namespace workbench::leftovers {
namespace {

constexpr char kNoteHeader[] = "QVKey: the text of a file before a save that wrote it in place\n";

// Sixteen hex digits in the lower case Hex16 writes: a name in the other case is not ours.
bool ParseHex16(std::string_view text, std::uint64_t& value) {
  if (text.size() != 16) return false;
  std::uint64_t read = 0;
  for (char c : text) {
    const int digit = platform::HexDigitValue(c);
    if (digit < 0 || platform::LowerAscii(c) != c) return false;
    read = read << 4 | static_cast<std::uint64_t>(digit);
  }
  value = read;
  return true;
}

bool AllDigits(std::string_view text) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string Hex16(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// The low half of a mark: a check of its high half, the size and the bytes' check.
std::uint64_t MarkFor(std::uint64_t high, std::uint64_t size, std::uint64_t check) {
  const std::string parts = Hex16(high) + Hex16(size) + Hex16(check);
  return (high << 32) | (CheckOfBytes(parts) & 0xFFFFFFFFu);
}

}  // namespace

std::string MakeName(const char* prefix, std::uint64_t random, std::uint64_t size,
                     std::uint64_t check) {
  return prefix + std::to_string(::getpid()) + "-" + Hex16(MarkFor(random >> 32, size, check)) +
         "-" + Hex16(check);
}

std::optional<LeftName> ParseName(std::string_view entry, std::string_view prefix) {
  if (entry.substr(0, prefix.size()) != prefix) return std::nullopt;
  entry.remove_prefix(prefix.size());
  const std::size_t dash = entry.find('-');
  if (dash == std::string_view::npos || !AllDigits(entry.substr(0, dash))) return std::nullopt;
  const std::string_view rest = entry.substr(dash + 1);
  LeftName name;
  if (rest.size() != 33 || rest[16] != '-' || !ParseHex16(rest.substr(0, 16), name.mark) ||
      !ParseHex16(rest.substr(17), name.check))
    return std::nullopt;
  name.writer = static_cast<pid_t>(std::stol(std::string(entry.substr(0, dash))));
  return name;
}

bool ReadWhole(int fd, std::string& bytes) {
  bytes.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  const bool read = ReadWhole(fd, bytes);
  ::close(fd);
  if (!read) return std::nullopt;
  return bytes;
}

bool HoldsWhatItsNameSays(const std::string& path, const LeftName& name) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  std::string bytes;
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  const bool read = regular && ReadWhole(fd, bytes);
  ::close(fd);
  if (!read) return false;
  if (CheckOfBytes(bytes) == name.check) return true;
  return MarkFor(name.mark >> 32, static_cast<std::uint64_t>(info.st_size), name.check) ==
         name.mark;
}

bool Abandoned(const std::string& path, const LeftName& name) {
  if (name.writer <= 0) return false;
  if (name.writer != ::getpid() && (::kill(name.writer, 0) == 0 || errno != ESRCH)) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT;
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

int CreateLocked(const std::string& folder, const char* prefix, std::uint64_t size,
                 std::uint64_t check, std::string& path) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::uint64_t number = (static_cast<std::uint64_t>(random()) << 32) ^ random();
    path = folder + "/" + MakeName(prefix, number, size, check);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return -1;
    // Locked before it has a byte: a later run never takes a file being written for one left.
    // Made at its full size at once, so that one cut off part way still matches its mark.
    if (::flock(fd, LOCK_EX) != 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
      const int error = errno;
      ::close(fd);
      ::unlink(path.c_str());
      errno = error;
      return -1;
    }
    return fd;
  }
  errno = EEXIST;
  return -1;
}

std::string NoteText(const Note& note) {
  return kNoteHeader +
         ("old " + Hex16(note.old_check) + " " + std::to_string(note.old_size) + "\nnew " +
          Hex16(note.new_check) + " " + std::to_string(note.new_size) + "\n") +
         note.file;
}

std::optional<Note> ParseNote(std::string_view text) {
  const std::string_view header = kNoteHeader;
  if (text.substr(0, header.size()) != header) return std::nullopt;
  text.remove_prefix(header.size());
  Note note;
  for (const char* word : {"old ", "new "}) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos || text.substr(0, 4) != word || end < 22 || text[20] != ' ')
      return std::nullopt;
    std::uint64_t check = 0;
    const std::string_view size = text.substr(21, end - 21);
    if (!ParseHex16(text.substr(4, 16), check) || size.empty() || size.size() > 19)
      return std::nullopt;
    for (char c : size)
      if (c < '0' || c > '9') return std::nullopt;
    const std::uint64_t value = std::stoull(std::string(size));
    if (word[0] == 'o') {
      note.old_check = check;
      note.old_size = value;
    } else {
      note.new_check = check;
      note.new_size = value;
    }
    text.remove_prefix(end + 1);
  }
  if (text.empty()) return std::nullopt;
  note.file = std::string(text);
  return note;
}

}  // namespace workbench::leftovers
