#include "services/file_identity.h"

#include <sys/stat.h>

namespace workbench {

std::optional<FileIdentity> IdentityOf(const std::string& name) {
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) return std::nullopt;
  FileIdentity identity;
  identity.device = static_cast<std::uint64_t>(info.st_dev);
  identity.inode = static_cast<std::uint64_t>(info.st_ino);
  identity.size = static_cast<std::int64_t>(info.st_size);
  identity.modified_seconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
  identity.modified_nanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
  identity.changed_seconds = static_cast<std::int64_t>(info.st_ctim.tv_sec);
  identity.changed_nanoseconds = static_cast<std::int64_t>(info.st_ctim.tv_nsec);
  return identity;
}

}  // namespace workbench
