#pragma once
// Writing a file whole without ever leaving it half written: the bytes go to a new file in
// the same folder, which is renamed over the old one only once it holds all of them. A full
// disk or a crash mid-write leaves the old file as it was.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace workbench {

// Writes all bytes to an open file descriptor; false on any failure. Tests put a failing one
// in place of the real one.
using FileBytesWriter = std::function<bool(int fd, std::string_view bytes)>;

bool WriteAllBytes(int fd, std::string_view bytes);

// The FNV-1a 64-bit check of bytes: what marks a save's own temporaries, and a backup's name
// where the whole name does not fit.
std::uint64_t CheckOfBytes(std::string_view bytes);

// The permissions a new file is created with (less the umask): a plain file, or a program.
constexpr unsigned kPlainFileMode = 0666;
constexpr unsigned kProgramFileMode = 0777;

// Names a file whose creation, once half of a save's bytes are written, tells a test that the
// save now waits (a minute at most) to be killed there. Read only by the save.
constexpr char kPauseSaveVariable[] = "QVKEY_PAUSE_SAVE";

struct ReplaceOptions {
  FileBytesWriter writer = WriteAllBytes;
  unsigned create_mode = kPlainFileMode;
  // Where the full copy of a file written over in place is kept while it is written, with a
  // note of whose copy it is (cut_off_saves.h finds both after a save that was cut off); made
  // when missing. "" or a folder that cannot be used: the file's own folder. A file in a folder
  // the saver cannot write is saved in place only through this folder.
  std::string copies_folder;
};

// Replaces (or creates) file_name with bytes. A new file gets create_mode; a file that existed
// keeps its permissions, owner and group, and a program may be run by whoever may read it.
// Through a symbolic link the file it names is replaced and the link stays. A file with other
// hard links, one whose owner the saver cannot give to a new file, or one in a folder the saver
// cannot write, is written over in place once a full copy of its old bytes is on disk. On
// failure the old file keeps its bytes, no temporary file stays behind and reason says why.
// What a save of an ended process left in the folder goes: its temporaries, and copies that
// no note holds.
[[nodiscard]] bool ReplaceFileContents(const std::string& file_name, std::string_view bytes,
                                       std::string& reason, const ReplaceOptions& options);
[[nodiscard]] bool ReplaceFileContents(const std::string& file_name, std::string_view bytes,
                                       std::string& reason,
                                       const FileBytesWriter& writer = WriteAllBytes,
                                       unsigned create_mode = kPlainFileMode);

// A copy of source as a new file put in place at dest (a backup): whatever has that name is
// replaced, never written through (a link there is replaced, the file it names keeps its text;
// another hard link keeps the old bytes). It takes source's permissions, and its owner and
// group where the system lets the saver give them; a group it cannot give has no rights in it.
// False with reason; then dest is as it was.
[[nodiscard]] bool CopyToNewFile(const std::string& source, const std::string& dest,
                                 std::string& reason,
                                 const FileBytesWriter& writer = WriteAllBytes);

// Makes folder (and the folders above it) where it is missing, the last one open to its owner
// alone; whether it is there.
bool MakePrivateFolder(const std::string& folder);
// The folder part of a path ("." for a bare name).
std::string FolderOf(const std::string& path);
// Removes what saves of ended processes left in folder (see save_leftovers.h): temporaries,
// whole or cut off, and copies without a note. Files of anyone else, and copies a note holds,
// stay.
void RemoveLeftovers(const std::string& folder);

}  // namespace workbench
