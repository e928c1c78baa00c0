// The File and Edit menus' bindings; Cut, Copy and Paste reach the legacy editor while it is
// in front.

#include "workbench/gui/main_files.h"

#include <functional>

#include "editor_control/gui/scrivlet_widget.h"
#include "resources/code_widget_names.h"
#include "resources/string_ids.h"
#include "workbench/gui/editor_form.h"
#include "workbench/gui/old_editor_pane.h"

namespace main_menu = widget_names::MainMenu;
namespace editor_frm = widget_names::EditorFRM;
namespace Ids = string_ids::EditorUnit;

namespace gui {

void MainWindowFiles::RunEdit(const std::function<void(scrivlet::TScrivlet&)>& command) {
  if (TScrivlet* editor = CurrentScrivlet()) {
    command(editor->Memo());
    EditorChange(*editor);
  }
}

void MainWindowFiles::BindCommands() {
  TEditorFRM& f = form_;
  for (const char* item :
       {main_menu::FileOpenMENUITM, main_menu::FileSaveMENUITM, main_menu::EditUndoMenuMENUITM,
        main_menu::EditRedoMenuMENUITM, main_menu::EditCutMENUITM, main_menu::EditCopyMENUITM,
        main_menu::EditPasteMENUITM})
    f.SetCommandKeys(item);

  f.SetMenuHandler(main_menu::FileNewAssemblyMENUITM, [this] { FileNew(kAssemblyKind); });
  f.SetMenuHandler(main_menu::FileNewQvBasicMENUITM, [this] { FileNew(kBasicKind); });
  f.SetMenuHandler(editor_frm::FileNewTBTN, [this] {
    FileNew(AskLanguage(Ids::SCU_NEW_EDITOR_LANGUAGE, Ids::SCU_NEW_EDITOR_LANGUAGE_CAPTION));
  });
  f.SetMenuHandler(main_menu::FileOpenMENUITM, [this] { FileOpen(); });
  f.SetMenuHandler(main_menu::FileCloseMENUITM, [this] { FileClose(); });
  f.SetMenuHandler(main_menu::FileCloseAllMENUITM, [this] { FileCloseAll(); });
  f.SetMenuHandler(main_menu::FileSaveMENUITM, [this] { (void)FileSave(); });
  f.SetMenuHandler(main_menu::FileSaveAsMENUITM, [this] { (void)FileSaveAs(); });
  f.SetMenuHandler(main_menu::EditUndoMenuMENUITM,
                   [this] { RunEdit([](scrivlet::TScrivlet& e) { e.Undo(); }); });
  f.SetMenuHandler(main_menu::EditRedoMenuMENUITM,
                   [this] { RunEdit([](scrivlet::TScrivlet& e) { e.Redo(); }); });
  struct LegacyEdit {
    const char* item;
    void (scrivlet::TScrivlet::*enhanced)();
    void (LegacyEditorPane::*legacy)();
  };
  static constexpr LegacyEdit kEdits[] = {
      {main_menu::EditCutMENUITM, &scrivlet::TScrivlet::CutToClipboard, &LegacyEditorPane::EditCut},
      {main_menu::EditCopyMENUITM, &scrivlet::TScrivlet::CopyToClipboard,
       &LegacyEditorPane::EditCopy},
      {main_menu::EditPasteMENUITM, &scrivlet::TScrivlet::PasteFromClipboard,
       &LegacyEditorPane::EditPaste}};
  for (const LegacyEdit& edit : kEdits) {
    f.SetMenuHandler(edit.item, [this, edit] {
      if (Legacy()) {
        (form_.OldEditor().*edit.legacy)();
        return;
      }
      RunEdit([&edit](scrivlet::TScrivlet& e) { (e.*edit.enhanced)(); });
    });
  }
}

}  // namespace gui
