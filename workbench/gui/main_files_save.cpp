// Save, Save As, the save question before a file goes, the close of the main window, and the
// offer to save again a file that has gone from disk.

#include "workbench/gui/main_files.h"

#include <QFileDialog>
#include <optional>
#include <utility>

#include "editor_control/gui/scrivlet_widget.h"
#include "platform/message_box.h"
#include "platform/modal_dialogs.h"
#include "platform/text.h"
#include "resources/code_widget_names.h"
#include "resources/string_ids.h"
#include "services/gui/text.h"
#include "services/windows_menu.h"
#include "workbench/gui/editor_form.h"
#include "workbench/gui/file_dialog_filter.h"
#include "workbench/gui/old_editor_pane.h"
#include "workbench/session/session.h"

namespace editor_frm = widget_names::EditorFRM;
namespace Ids = string_ids::EditorUnit;

namespace gui {

bool MainWindowFiles::SavedAgain(const std::string& name) {
  const bool save =
      session_.Messages().YesNoBoxById1(Ids::SCU_FILE_GONE, Ids::SCU_FILE_GONE_CAPTION, name) ==
      platform::kAnswerYes;
  const bool guarded = std::exchange(reloading_, true);
  if (save) (void)SaveEditorFile(name);
  reloading_ = guarded;
  return FileExists(name);
}

void MainWindowFiles::OfferToSaveAgain(int index) {
  if (SavedAgain(editors_.GetFileName(index))) return;
  // The editor holds the only copy of the text now: Close and the end of the program ask.
  scrivlet::TScrivlet& memo = editors_.GetEditor(index)->Memo();
  if (!memo.Modified()) {
    memo.SetModified(true);
    EditorChange(*editors_.GetEditor(index));
  }
}

void MainWindowFiles::OfferLegacyToSaveAgain() {
  LegacyEditorPane& pane = form_.OldEditor();
  if (!pane.GoneFromDisk() || SavedAgain(pane.FileName())) return;
  pane.Editor().SetModified(true);
}

bool MainWindowFiles::CurrentFileModified() const {
  if (Legacy())
    return form_.OldEditor().Editor().Modified() && !session_.Globals().WrenfieldMode &&
           !read_only_loaded_;
  return saving_.FileModified(files_.Current());
}

bool MainWindowFiles::FileNeedsSave(const std::string& name) const {
  if (Legacy()) return CurrentFileModified();
  const int index = editors_.IndexOfFile(name);
  return index < 0 || saving_.FileModified(index);
}

bool MainWindowFiles::TookNewerVersion(const std::string& name) {
  LegacyEditorPane& pane = form_.OldEditor();
  const bool newer = Legacy() ? pane.FileName() == name && pane.NewerOnDisk()
                              : editors_.GetFileName(files_.Current()) == name &&
                                    editors_.NewerOnDisk(files_.Current());
  if (!newer ||
      session_.Messages().YesNoBoxById1(Ids::SCU_NEWER_ON_DISK, Ids::SCU_NEWER_ON_DISK_CAPTION,
                                        name) != platform::kAnswerYes)
    return false;
  if (Legacy()) return pane.OpenFile(name);
  if (!LoadIntoEditor(name, files_.Current(), false)) return false;
  SelectEditor(files_.Current());
  if (hooks_.apply_highlight) hooks_.apply_highlight(*editors_.GetEditor(files_.Current()));
  return true;
}

bool MainWindowFiles::SaveSourceFile(const std::string& name) {
  if (TookNewerVersion(name)) return true;
  if (Legacy())
    return saving_.MakeBackup(name) && form_.OldEditor().SaveFile(name, editors_.SaveOptions());
  if (!saving_.SaveSourceFile(files_.Current(), name)) return false;
  const std::string old_row = files_.Name(files_.Current());
  if (old_row != name) {
    AddWindowsItems(files_.Current());
    form_.WindowsMenu().RenameFileItem(old_row, name);
  }
  (void)files_.Rename(files_.Current(), name);
  ShowRows();
  last_modified_drawn_ = true;
  RefreshModifiedMark();
  if (hooks_.update_run_buttons) hooks_.update_run_buttons(true);
  if (read_only_loaded_) {
    read_only_loaded_ = false;
    SelectEditor(files_.Current());
  }
  return true;
}

bool MainWindowFiles::SaveEditorFile(const std::string& name) {
  if (EditorFileSaving::IsReadOnlyFile(name) || read_only_loaded_) {
    (void)session_.Messages().MsgBoxById(Ids::SCU_SAVE_READ_ONLY, Ids::SCU_SAVE_READ_ONLY_CAPTION);
    return false;
  }
  if (name.empty() || platform::SameText(name, Text(Ids::SCU_UNTITLED))) return FileSaveAs();
  return SaveSourceFile(name);
}

bool MainWindowFiles::FileSave() { return SaveEditorFile(current_name_); }

bool MainWindowFiles::AskSaveChanges() {
  // The legacy editor's file may have gone while the program stayed active.
  if (Legacy()) OfferLegacyToSaveAgain();
  if (!CurrentFileModified()) return true;
  const int answer =
      session_.Boxes().Show({platform::FormatText(Text(Ids::SCU_SAVE_CHANGES), {current_name_}),
                             "Confirm", platform::BoxButtons::YesNoCancel});
  if (answer == platform::kAnswerNo) return true;
  if (answer != platform::kAnswerYes) return false;
  (void)SaveEditorFile(current_name_);
  return !CurrentFileModified();
}

bool MainWindowFiles::CloseQuery() {
  if (Legacy()) {
    if (!AskSaveChanges()) return false;
    // Editors the legacy editor could not take over stay behind it, with their edits.
    for (int i = 0; i < editors_.Count(); ++i)
      if (!saving_.AskSaveChanges(i)) return false;
    return true;
  }
  const int was = files_.Current();
  for (int i = 0; i < editors_.Count(); ++i) {
    // Selecting an editor whose file has gone tells of it and offers to save it again first.
    if (!saving_.FileModified(i) && !editors_.FileIsGone(i)) continue;
    SelectEditor(i);
    if (!AskSaveChanges()) return false;
  }
  SelectEditor(was);
  return true;
}

bool MainWindowFiles::FileSaveAs() {
  const workbench::GlobalValues& globals = session_.Globals();
  const std::string current = current_name_;
  const bool read_only = EditorFileSaving::IsReadOnlyFile(current) || read_only_loaded_;
  if (read_only)
    (void)session_.Messages().MsgBoxById(Ids::SCU_SAVE_READ_ONLY, Ids::SCU_SAVE_READ_ONLY_CAPTION);
  int type = Legacy() ? kAssemblyKind : editors_.GetFileType(files_.Current());
  if (type == kUnknownKind)
    type = AskLanguage(Ids::SCU_SAVE_AS_LANGUAGE, Ids::SCU_SAVE_AS_LANGUAGE_CAPTION);
  QFileDialog dialog(&form_);
  dialog.setObjectName(editor_frm::SaveDialog);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);  // asked below, with our own question
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setWindowTitle(ToQt(Text(Ids::SCU_SAVE_AS_TITLE)));
  const bool assembly = type == kAssemblyKind;
  dialog.setNameFilter(
      FileDialogFilter(Text(assembly ? Ids::SCU_FILTER_SRC : Ids::SCU_FILTER_QVB)));
  dialog.setDefaultSuffix(ToQt(Text(assembly ? Ids::SCU_EXT_SRC : Ids::SCU_EXT_QVB).substr(1)));
  if (!globals.CurrentFile.Folder.empty())
    dialog.setDirectory(NameToQt(globals.CurrentFile.Folder));
  if (session_.Dialogs().Run(dialog) != QDialog::Accepted) return false;
  const QStringList chosen_files = dialog.selectedFiles();
  if (chosen_files.isEmpty()) return false;
  const std::optional<std::string> chosen_name = NameFromQt(chosen_files.first());
  if (!chosen_name) {
    session_.Boxes().Show(UnusableNameNotice(chosen_files.first()));
    return false;
  }
  const std::string& chosen = *chosen_name;

  if (platform::SameText(chosen, current) && read_only_loaded_) {
    (void)session_.Messages().MsgBoxById(Ids::SCU_SAVE_AS_SAME_NAME,
                                         Ids::SCU_SAVE_READ_ONLY_CAPTION);
    return false;
  }
  if (FileExists(chosen) &&
      session_.Boxes().Show({platform::FormatText(Text(Ids::SCU_OVERWRITE), {chosen}), "Confirm",
                             platform::BoxButtons::YesNoCancel}) != platform::kAnswerYes)
    return false;
  // A file opened read-only becomes an ordinary file under its new name.
  const bool was_writable = editors_.GetWritable(files_.Current());
  if (!Legacy()) editors_.SetWritable(files_.Current(), true);
  if (!SaveSourceFile(chosen)) {
    editors_.SetWritable(files_.Current(), was_writable);
    return false;
  }
  if (!Legacy()) {
    if (editors_.GetFileType(files_.Current()) == kUnknownKind)
      editors_.SetFileType(files_.Current(), static_cast<std::uint8_t>(type));
    if (hooks_.set_editor_keywords)
      hooks_.set_editor_keywords(*editors_.GetEditor(files_.Current()),
                                 editors_.GetFileType(files_.Current()));
  }
  read_only_loaded_ = false;
  SelectEditor(files_.Current());
  SetCurrentFileName(chosen);
  return true;
}

}  // namespace gui
