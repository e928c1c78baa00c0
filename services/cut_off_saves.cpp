#include "services/cut_off_saves.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "services/file_identity.h"
#include "services/save_leftovers.h"

namespace workbench {

namespace lo = leftovers;

namespace {

std::string WithoutTrailingSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// Whether the save of `note` is cut off (the file holds neither whole text), and so needs
// the user; a save that ended with a whole file, or whose copy has gone, is removed.
bool StillNeeded(const CutOffSave& save, const lo::Note& note) {
  const std::optional<std::string> copy = lo::ReadFileBytes(save.copy);
  if (!copy || CheckOfBytes(*copy) != note.old_check || copy->size() != note.old_size) {
    // Without a whole copy there is nothing to give back; a copy whose bytes are not the ones
    // its note was written for is left for the user to look at.
    if (!copy) ::unlink(save.note.c_str());
    return copy.has_value();
  }
  const std::optional<std::string> file = lo::ReadFileBytes(save.file);
  const bool whole_new =
      file && file->size() == note.new_size && CheckOfBytes(*file) == note.new_check;
  const bool whole_old =
      file && file->size() == note.old_size && CheckOfBytes(*file) == note.old_check;
  if (whole_new || whole_old) {
    RemoveCutOffSave(save);
    return false;
  }
  return true;
}

}  // namespace

std::vector<CutOffSave> FindCutOffSaves(const std::string& folder_name) {
  const std::string folder = WithoutTrailingSlash(folder_name);
  std::vector<CutOffSave> found;
  std::vector<std::string> notes;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      const std::string_view suffix = lo::kNoteSuffix;
      if (name.size() > suffix.size() && name.ends_with(suffix)) notes.push_back(name);
    }
    ::closedir(dir);
  }
  std::sort(notes.begin(), notes.end());
  const std::string prefix = folder + "/";
  for (const std::string& note_name : notes) {
    CutOffSave save;
    save.copy = prefix;
    save.copy += note_name.substr(0, note_name.size() - std::string_view(lo::kNoteSuffix).size());
    save.note = prefix;
    save.note += note_name;
    const std::optional<lo::LeftName> left =
        lo::ParseName(save.copy.substr(prefix.size()), lo::kCopyPrefix);
    if (!left || !lo::Abandoned(save.copy, *left)) continue;
    const std::optional<std::string> text = lo::ReadFileBytes(save.note);
    const std::optional<lo::Note> note = text ? lo::ParseNote(*text) : std::nullopt;
    if (!note) continue;
    save.file = note->file;
    if (StillNeeded(save, *note)) found.push_back(save);
  }
  RemoveLeftovers(folder);
  return found;
}

std::vector<CutOffSave> CutOffSavesOf(const std::string& name,
                                      const std::vector<std::string>& folders) {
  std::vector<CutOffSave> found;
  const std::optional<FileIdentity> file = IdentityOf(name);
  if (!file) return found;
  std::vector<std::string> looked;
  std::vector<std::string> all = folders;
  // A save writes the copy beside the file the links lead to when it keeps it nowhere else.
  char target[PATH_MAX];
  if (::realpath(name.c_str(), target)) all.push_back(FolderOf(target));
  for (const std::string& folder_name : all) {
    const std::string folder = WithoutTrailingSlash(folder_name);
    if (std::find(looked.begin(), looked.end(), folder) != looked.end()) continue;
    looked.push_back(folder);
    for (const CutOffSave& save : FindCutOffSaves(folder)) {
      const std::optional<FileIdentity> of = IdentityOf(save.file);
      if (of && of->device == file->device && of->inode == file->inode) found.push_back(save);
    }
  }
  return found;
}

bool RestoreCutOffSave(const CutOffSave& save, std::string& reason, const ReplaceOptions& options) {
  const std::optional<std::string> copy = lo::ReadFileBytes(save.copy);
  if (!copy) {
    reason = "the copy " + save.copy + " cannot be read";
    return false;
  }
  if (!ReplaceFileContents(save.file, *copy, reason, options)) return false;
  RemoveCutOffSave(save);
  return true;
}

void RemoveCutOffSave(const CutOffSave& save) {
  ::unlink(save.note.c_str());
  ::unlink(save.copy.c_str());
}

}  // namespace workbench
