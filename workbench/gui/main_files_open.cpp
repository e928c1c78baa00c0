// New, Open, loading a file into an editor, dropped files and the recent files' items.

#include "workbench/gui/main_files.h"

#include <QFileDialog>
#include <filesystem>
#include <optional>
#include <utility>

#include "editor_control/gui/scrivlet_widget.h"
#include "platform/message_box.h"
#include "platform/modal_dialogs.h"
#include "platform/text.h"
#include "resources/code_widget_names.h"
#include "resources/string_ids.h"
#include "services/gui/text.h"
#include "services/silent_abort.h"
#include "services/windows_menu.h"
#include "workbench/gui/editor_form.h"
#include "workbench/gui/file_dialog_filter.h"
#include "workbench/gui/old_editor_pane.h"
#include "workbench/session/session.h"
#include "workbench/zero_bytes.h"

namespace editor_frm = widget_names::EditorFRM;
namespace Ids = string_ids::EditorUnit;

namespace gui {

void MainWindowFiles::FileNew(int kind) {
  if (Legacy()) {
    if (!AskSaveChanges()) workbench::Abort();
    form_.OldEditor().Clear();
    SetCurrentFileName(Text(Ids::SCU_UNTITLED));
    return;
  }
  if (kind == kDefaultKind) kind = DefaultEditorType();
  int index = 0;
  // The first new file takes the editor the window starts with, while that is still empty.
  const bool reuse = files_.TakeFirstNew(editors_.GetEditor(0)->Memo().Modified());
  if (reuse) {
    index = 0;
  } else {
    index = editors_.AddEditor();
    if (index < 0) return;
    TakeEditorEvents(index);
    editors_.SetFileType(index, static_cast<std::uint8_t>(kind));
    if (hooks_.set_editor_keywords) hooks_.set_editor_keywords(*editors_.GetEditor(index), kind);
    (void)files_.AddBlank(kind);
    ShowRows();
    if (session_.Globals().IdeOptions.UseTemplates &&
        (kind == kAssemblyKind || kind == kBasicKind)) {
      const std::string path =
          session_.Templates().TemplateFor(kind == kAssemblyKind ? ".src" : ".qvb");
      if (!path.empty()) (void)editors_.LoadTemplate(path, index);
    }
  }
  SelectEditor(index);
  AddWindowsItems(index);
  if (hooks_.update_run_buttons) hooks_.update_run_buttons(false);
  SetCurrentFileName(Text(Ids::SCU_UNTITLED));
  ShowCloseAll();
  form_.FocusEditor();
}

bool MainWindowFiles::LoadIntoEditor(const std::string& name, int index, bool read_only) {
  const std::string old_row = files_.Name(index);
  if (!editors_.LoadFile(name, index)) return false;
  if (read_only) editors_.SetWritable(index, false);
  scrivlet::TScrivlet& memo = editors_.GetEditor(index)->Memo();
  memo.SetModified(false);
  memo.ClearUndo();
  (void)ShowUndoState(*editors_.GetEditor(index));
  AddWindowsItems(index);
  form_.WindowsMenu().RenameFileItem(old_row, name);
  form_.WindowsMenu().CheckFileItem(name);
  (void)files_.Rename(index, name);
  ShowRows();
  if (hooks_.set_editor_keywords)
    hooks_.set_editor_keywords(*editors_.GetEditor(index), editors_.GetFileType(index));
  if (const std::size_t zeros = editors_.Item(index).ZeroBytes; zeros > 0)
    session_.Boxes().Show(workbench::ZeroBytesNotice(name, zeros));
  if (editors_.Item(index).ShownAsBytes) session_.Boxes().Show(workbench::ShownAsBytesNotice(name));
  return true;
}

bool MainWindowFiles::OpenInEnhancedEditor(const std::string& name, bool read_only) {
  int index = editors_.IndexOfFile(name);
  int made = -1;
  if (index < 0) {
    TScrivlet* current = editors_.GetEditor(files_.Current());
    if (files_.IsNamed(files_.Current()) || !current || current->Memo().Modified()) {
      const int before = files_.Count();
      FileNew(kUnknownKind);
      if (files_.Count() > before) made = files_.Current();
    }
    index = files_.Current();
  } else {
    const bool reload =
        editors_.NewerOnDisk(index) &&
        session_.Messages().YesNoBoxById1(Ids::SCU_NEWER_ON_DISK, Ids::SCU_NEWER_ON_DISK_CAPTION,
                                          name) == platform::kAnswerYes;
    if (!reload) {
      // The answer holds for this open: selecting the editor does not ask a second time.
      const bool guarded = std::exchange(reloading_, true);
      SelectEditor(index);
      reloading_ = guarded;
      return true;
    }
  }

  const bool loaded = LoadIntoEditor(name, index, read_only);
  if (!loaded) {
    if (!FileExists(name))
      (void)session_.Messages().MsgBoxById1(Ids::SCU_OPEN_FILE_MISSING,
                                            Ids::SCU_FILE_NOT_FOUND_CAPTION, name);
    else
      session_.Boxes().Show({name + " could not be read.", Text(Ids::SCU_FILE_NOT_FOUND_CAPTION),
                             platform::BoxButtons::Ok});
    // The editor made for the file goes again: a failed open leaves the window as it was.
    if (made >= 0) {
      SelectEditor(files_.Previous());
      DropEditor(made);
    }
  }
  SelectEditor(index < files_.Count() ? index : files_.Current());
  if (loaded && hooks_.apply_highlight) hooks_.apply_highlight(*editors_.GetEditor(index));
  return loaded;
}

void MainWindowFiles::OpenSourceFile(const std::string& name, bool read_only) {
  workbench::GlobalValues& globals = session_.Globals();
  // The text a cut-off save left may go back into the file before the editor reads it.
  OfferCutOffSavesOf(name);
  if (Legacy()) {
    if (platform::SameText(std::filesystem::path(name).extension().string(),
                           Text(Ids::SCU_EXT_QVB))) {
      (void)session_.Messages().MsgBoxById(Ids::SCU_QVB_IN_OLD_EDITOR, Ids::SCU_QVB_LOAD_CAPTION);
      return;
    }
    const bool loaded = form_.OldEditor().OpenFile(name);
    read_only_loaded_ = read_only;
    if (!loaded) return;
    SetCurrentFileName(name);
  } else {
    if (!OpenInEnhancedEditor(name, read_only)) return;
    SetCurrentFileName(name);
    ShowCloseAll();
  }
  if (EditorFileSaving::IsReadOnlyFile(name))
    (void)session_.Messages().MsgBoxById(Ids::SCU_OPENED_READ_ONLY,
                                         Ids::SCU_OPENED_READ_ONLY_CAPTION);
  if (Legacy() || !globals.IdeOptions.UseTarn || !session_.TopFiles().IsKnownTopFile(name)) return;
  if (globals.IdeOptions.WarnLoadingKnownTopFile &&
      session_.Messages().YesNoBoxById1(Ids::SCU_KNOWN_TOP_FILE, Ids::SCU_KNOWN_TOP_FILE_CAPTION,
                                        name) == platform::kAnswerNo)
    return;
  SetAsTop();
}

int MainWindowFiles::FindEditorByName(const std::string& name) const { return files_.Find(name); }

void MainWindowFiles::DropFiles(const std::vector<std::string>& files) {
  if (files.empty()) return;
  if (Legacy() && !AskSaveChanges()) return;
  OpenSourceFile(files.front());
  if (hooks_.update_run_buttons) hooks_.update_run_buttons(true);
}

void MainWindowFiles::OpenRecentFile(int n) {
  if (n < 0 || n >= workbench::RecentFiles::kEntries) return;
  const std::string entry = session_.Recent().Entry(n);
  if (entry.empty()) return;
  if (FileExists(entry)) {
    if (Legacy() && !AskSaveChanges()) workbench::Abort();
    OpenSourceFile(entry);
    if (hooks_.update_run_buttons) hooks_.update_run_buttons(true);
    return;
  }
  (void)session_.Messages().MsgBoxById1(Ids::SCU_RECENT_FILE_MISSING,
                                        Ids::SCU_FILE_NOT_FOUND_CAPTION, entry);
  session_.Recent().RemoveRecentFile(entry);
  WriteRecentFiles();
  ReadRecentFiles();
}

void MainWindowFiles::FileOpen() {
  if (Legacy() && !AskSaveChanges()) workbench::Abort();
  QFileDialog dialog(&form_);
  dialog.setObjectName(editor_frm::OpenDialog);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(FileDialogFilter("Source Files (*.SRC;*.QVB)|*.SRC;*.QVB|" +
                                        Text(Ids::SCU_FILTER_SRC) + "|" +
                                        Text(Ids::SCU_FILTER_QVB)));
  const std::string& folder = session_.Globals().CurrentFile.Folder;
  if (!folder.empty()) dialog.setDirectory(NameToQt(folder));
  if (session_.Dialogs().Run(dialog) != QDialog::Accepted) return;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return;
  const std::optional<std::string> name = NameFromQt(files.first());
  if (!name) {
    session_.Boxes().Show(UnusableNameNotice(files.first()));
    return;
  }
  OpenSourceFile(*name);
  if (hooks_.update_run_buttons) hooks_.update_run_buttons(true);
  form_.FocusEditor();
}

}  // namespace gui
