#pragma once
// Which file a name stands for and in what state: what an editor remembers of the file it
// loaded or saved, so that any change another program made since (a newer or an older text
// moved in, a rewrite that put the time back, a link turned elsewhere) is noticed before a save
// writes over it. A time alone misses most of these.

#include <cstdint>
#include <optional>
#include <string>

namespace workbench {

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified_seconds = 0;
  std::int64_t modified_nanoseconds = 0;
  // Any write, rename, link or change of mode moves it, and no program can set it back.
  std::int64_t changed_seconds = 0;
  std::int64_t changed_nanoseconds = 0;

  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file that name reaches, links followed; nothing when there is none.
std::optional<FileIdentity> IdentityOf(const std::string& name);

}  // namespace workbench
