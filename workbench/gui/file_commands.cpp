#include "workbench/gui/file_commands.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "editor_control/gui/scrivlet_widget.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/user_data_folder.h"
#include "resources/string_ids.h"
#include "services/file_routines.h"
#include "services/localize.h"
#include "services/options.h"
#include "workbench/gui/editor_array.h"

namespace gui {

namespace Ids = string_ids::EditorUnit;

bool EditorFileSaving::IsReadOnlyFile(const std::string& name) {
  std::error_code error;
  if (!std::filesystem::exists(name, error)) return false;
  // Writability as this user sees it stands in for the file's read-only attribute.
  return ::access(name.c_str(), W_OK) != 0;
}

bool EditorFileSaving::FileModified(int index) const {
  TScrivlet* editor = editors_.GetEditor(index);
  return editor && editors_.GetWritable(index) && editor->Memo().Modified();
}

void EditorFileSaving::TellSaveFailed(const std::string& name, const std::string& reason) const {
  boxes_.Show({name + " could not be saved:\r" + reason + "\r\rThe text stays in the editor.",
               "Save Error", platform::BoxButtons::Ok});
}

bool EditorFileSaving::BackupElsewhere(const std::string& name, std::string& reason) {
  const std::string& folder = editors_.SaveOptions().copies_folder;
  const std::string own_folder = workbench::FolderOf(name);
  if (folder.empty() || platform::CanWriteFolder(own_folder)) return false;
  if (!workbench::MakePrivateFolder(folder)) return false;
  // The folder's check in the name: files of one name in two folders keep a backup each.
  char mark[18];
  std::snprintf(mark, sizeof mark, "~%016llx",
                static_cast<unsigned long long>(workbench::CheckOfBytes(own_folder)));
  const std::string backup =
      workbench::BackupFileName(folder + std::filesystem::path(name).filename().string() + mark,
                                texts_.LU_GetString(Ids::SCU_EXT_BAK));
  std::string elsewhere_reason;
  if (!workbench::CopyToNewFile(name, backup, elsewhere_reason, editors_.BytesWriter()))
    return false;
  if (told_elsewhere_.insert(name).second)
    boxes_.Show({"The folder of\r\r" + name +
                     "\r\rcannot be written, so its backup is kept in\r\r" + backup,
                 "Backup Kept Elsewhere", platform::BoxButtons::Ok});
  reason.clear();
  return true;
}

bool EditorFileSaving::MakeBackup(const std::string& name) {
  std::error_code error;
  if (!options_.CreateBackups || !std::filesystem::is_regular_file(name, error)) return true;
  const std::string backup = workbench::BackupFileName(name, texts_.LU_GetString(Ids::SCU_EXT_BAK));
  std::string reason;
  try {
    workbench::CopyFileByStream(name, backup, editors_.BytesWriter());
    return true;
  } catch (const workbench::FileStreamError& e) {
    reason = e.what();
  }
  if (BackupElsewhere(name, reason)) return true;
  // Without its backup the old text is gone after the save: only the user may say so.
  return boxes_.Show({"No backup of\r\r" + name + "\r\rcould be made:\r" + reason +
                          "\r\rSave it without a backup? (No: nothing is written, the text stays "
                          "in the editor.)",
                      "Backup Not Made", platform::BoxButtons::YesNo}) == platform::kAnswerYes;
}

bool EditorFileSaving::SaveSourceFile(int index, const std::string& name) {
  if (!editors_.GetWritable(index)) return false;
  if (!MakeBackup(name)) return false;
  std::string reason;
  if (!editors_.SaveFile(name, index, reason)) {
    TellSaveFailed(name, reason);
    return false;
  }
  return true;
}

bool EditorFileSaving::SaveEditorFile(int index, const std::string& name) {
  if (IsReadOnlyFile(name) || !editors_.GetWritable(index)) {
    boxes_.Show({texts_.LU_GetString(Ids::SCU_SAVE_READ_ONLY),
                 texts_.LU_GetString(Ids::SCU_SAVE_READ_ONLY_CAPTION), platform::BoxButtons::Ok});
    return false;
  }
  if (name.empty() || platform::SameText(name, texts_.LU_GetString(Ids::SCU_UNTITLED))) {
    return save_as_ && save_as_(index);
  }
  return SaveSourceFile(index, name);
}

bool EditorFileSaving::AskSaveChanges(int index) {
  if (!FileModified(index)) return true;
  const std::string name = editors_.GetFileName(index);
  const int answer =
      boxes_.Show({platform::FormatText(texts_.LU_GetString(Ids::SCU_SAVE_CHANGES), {name}),
                   "Confirm", platform::BoxButtons::YesNoCancel});
  if (answer == platform::kAnswerNo) return true;
  if (answer != platform::kAnswerYes) return false;
  SaveEditorFile(index, name);
  return !FileModified(index);
}

}  // namespace gui
