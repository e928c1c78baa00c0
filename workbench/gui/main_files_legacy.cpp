// The bridge to the legacy single-buffer editor: the switch between it and the enhanced editors
// carries the file in front over, and the menus, keys and caret panel follow the editor shown.

#include "workbench/gui/main_files.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QToolBar>
#include <algorithm>
#include <filesystem>
#include <sstream>

#include "editor_control/gui/scrivlet_widget.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "resources/code_widget_names.h"
#include "resources/string_ids.h"
#include "services/gui/text.h"
#include "services/main_commands.h"
#include "workbench/gui/editor_form.h"
#include "workbench/gui/old_editor_pane.h"
#include "workbench/session/session.h"

namespace main_menu = widget_names::MainMenu;
namespace editor_frm = widget_names::EditorFRM;
namespace Ids = string_ids::EditorUnit;

namespace gui {

void MainWindowFiles::EnterLegacyEditor() {
  LegacyEditorPane& pane = form_.OldEditor();
  TScrivlet* editor = editors_.GetEditor(files_.Current());
  const std::string row = files_.Name(files_.Current());
  const bool named = files_.IsNamed(files_.Current());
  const bool modified = editor && editor->Memo().Modified();
  bool taken = editor != nullptr;
  if (taken && named &&
      platform::SameText(std::filesystem::path(row).extension().string(), Text(Ids::SCU_EXT_QVB))) {
    (void)session_.Messages().MsgBoxById(Ids::SCU_QVB_IN_OLD_EDITOR, Ids::SCU_QVB_LOAD_CAPTION);
    taken = false;
  }
  if (taken) {
    std::ostringstream bytes;
    editor->Memo().SaveToStream(bytes);
    const TEA& entry = editors_.Item(files_.Current());
    taken =
        pane.TakeText(bytes.str(), named ? row : "",
                      entry.HasFileTime ? std::optional(entry.Identity) : std::nullopt, modified);
  } else {
    pane.Clear();
  }
  read_only_loaded_ = taken && !editors_.GetWritable(files_.Current());
  if (taken && modified) {
    // The edits live on in the legacy editor alone; the editor behind it goes back to the file,
    // so that no second copy of them can be saved or come back later.
    if (named) {
      (void)LoadIntoEditor(row, files_.Current(), false);
    } else {
      editor->Memo().ClearText();
      editor->Memo().SetModified(false);
      editor->Memo().ClearUndo();
    }
  }
  form_.UseLegacyEditor();
  SetCurrentFileName(taken && named ? row : Text(Ids::SCU_UNTITLED));
}

void MainWindowFiles::LeaveLegacyEditor() {
  LegacyEditorPane& pane = form_.OldEditor();
  bool carry = false;
  if (CurrentFileModified()) {
    const int answer =
        session_.Boxes().Show({platform::FormatText(Text(Ids::SCU_SAVE_CHANGES), {current_name_}),
                               "Confirm", platform::BoxButtons::YesNoCancel});
    if (answer == platform::kAnswerYes) (void)SaveEditorFile(current_name_);
    // Cancel, or a save that did not happen: the edits come along unsaved.
    carry = answer != platform::kAnswerNo && CurrentFileModified();
  }
  const std::string file = pane.FileName();
  const std::string text = carry ? pane.Editor().SaveText() : std::string();
  form_.UseEnhancedEditor();
  int index = file.empty() ? -1 : editors_.IndexOfFile(file);
  if (!file.empty() && index < 0) {
    // A file the legacy editor held read-only stays read-only.
    if (OpenInEnhancedEditor(file, read_only_loaded_)) index = files_.Current();
  } else if (index >= 0 && !carry) {
    // The file as the legacy editor left it on disk.
    (void)LoadIntoEditor(file, index, false);
  }
  if (carry && index < 0) {
    FileNew(kAssemblyKind);
    index = files_.Current();
  }
  if (carry) {
    scrivlet::TScrivlet& memo = editors_.GetEditor(index)->Memo();
    memo.SetTextBuf(text);
    memo.SetModified(true);
  }
  if (index >= 0) files_.Restore(index);
}

void MainWindowFiles::ApplyEditorMode() {
  workbench::GlobalValues& globals = session_.Globals();
  const bool enhanced = !form_.UsesLegacyEditor();
  // The file in front goes over to the editor now asked for, before the menus change.
  if (enhanced && Legacy()) LeaveLegacyEditor();
  if (QToolBar* tools = form_.findChild<QToolBar*>(editor_frm::ToolBar))
    tools->setVisible(enhanced);
  // The commands of one editor mode show, and hold their keys, only in it.
  for (const workbench::MainCommand& command : workbench::MainCommands()) {
    if (command.modes == workbench::kBothModes) continue;
    form_.MenuItem(command.item)
        ->setVisible(!command.hidden && workbench::LiveIn(command, form_.CurrentEditorMode()));
    form_.SetCommandKeys(command.item);
  }
  form_.MenuItem(main_menu::EditClearErrorsMENUITM)
      ->setVisible(enhanced || globals.IdeOptions.UseTarn);
  if (!enhanced) {
    if (Legacy())
      form_.UseLegacyEditor();
    else
      EnterLegacyEditor();
    // The caret's panel tells the legacy editor's caret while it is in front.
    form_.OldEditor().Widget().OnCaretMoved = [this] { ShowLegacyCaret(); };
    ShowLegacyCaret();
    return;
  }
  form_.FileList().setVisible(!(globals.DebugFlags & workbench::kDebugHideFileList));
  for (int i = 0; i < editors_.Count(); ++i) {
    TScrivlet* editor = editors_.GetEditor(i);
    const QFont font(ToQt(globals.EditorFontName), globals.EditorOptions.Fontsize);
    editor->SetFonts(font, font);
    editor->Memo().SetTabStops(globals.EditorOptions.Tabsize);
    if (hooks_.apply_highlight) hooks_.apply_highlight(*editor);
  }
  BindCommands();
  SelectEditor(std::min(files_.Current(), files_.Count() - 1));
  if (TScrivlet* editor = CurrentScrivlet()) EditorSelMove(*editor);
}

void MainWindowFiles::ShowLegacyCaret() {
  if (!Legacy()) return;
  const workbench::LegacyEditor& editor = form_.OldEditor().Editor();
  caret_panel_->setText(QString::number(editor.CursorLine() + 1) + ":" +
                        QString::number(editor.CursorColumn() + 1));
}

}  // namespace gui
