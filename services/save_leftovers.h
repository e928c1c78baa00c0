#pragma once
// What a save leaves in a folder while it writes, named so that a later run knows it for its
// own and knows when it may go:
//   ".qvkey-save-<writer>-<mark>-<check>"  the new text, renamed over the file once whole;
//   ".qvkey-copy-<writer>-<mark>-<check>"  the whole old text of a file written over in place;
//   the copy's name + ".note"             whose copy it is, and the checks of both texts.
// <writer> is the saving process, <check> the FNV-1a 64 check of the bytes the file is to
// hold, and <mark> a random half tied to the file's size and check, so that a file cut off part
// way is still known as ours (it is made at its full size before it is written). The writer
// holds a lock on the file for as long as it writes it.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace workbench::leftovers {

constexpr char kTemporaryPrefix[] = ".qvkey-save-";
constexpr char kCopyPrefix[] = ".qvkey-copy-";
constexpr char kNoteSuffix[] = ".note";

struct LeftName {
  pid_t writer = 0;
  std::uint64_t mark = 0;
  std::uint64_t check = 0;
};

// The name this process gives a file of `size` bytes whose whole bytes have `check`.
std::string MakeName(const char* prefix, std::uint64_t random, std::uint64_t size,
                     std::uint64_t check);
// The parts of a name made by MakeName with that prefix (nothing after them).
std::optional<LeftName> ParseName(std::string_view entry, std::string_view prefix);
// The file at path is what its name says: its bytes have the name's check, or it has the size
// the name's mark was made for (a write cut off part way).
bool HoldsWhatItsNameSays(const std::string& path, const LeftName& name);
// No save is writing the file any more: its writer has ended, or is this process, and nobody
// holds its lock.
bool Abandoned(const std::string& path, const LeftName& name);
// Makes and locks a new file for this process's writing (mode 0600) in folder; its fd, or -1
// with errno. `path` receives its name.
int CreateLocked(const std::string& folder, const char* prefix, std::uint64_t size,
                 std::uint64_t check, std::string& path);

bool ReadWhole(int fd, std::string& bytes);
// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::string& path);

// The note beside a copy: the file the copy was taken of, and the checks and sizes of its old
// and new texts.
struct Note {
  std::string file;
  std::uint64_t old_check = 0;
  std::uint64_t old_size = 0;
  std::uint64_t new_check = 0;
  std::uint64_t new_size = 0;
};
std::string NoteText(const Note& note);
std::optional<Note> ParseNote(std::string_view text);

}  // namespace workbench::leftovers
