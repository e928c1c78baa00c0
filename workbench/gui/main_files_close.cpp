// Close and Close All.

#include "workbench/gui/main_files.h"

#include <QAction>

#include "resources/code_widget_names.h"
#include "services/silent_abort.h"
#include "workbench/gui/editor_form.h"

namespace main_menu = widget_names::MainMenu;

namespace gui {

// Close All stands in the menu only while there is more than one editor to close.
void MainWindowFiles::ShowCloseAll() {
  form_.MenuItem(main_menu::FileCloseAllMENUITM)->setVisible(files_.Count() > 1);
}

void MainWindowFiles::CloseCurrent() {
  form_.MenuItem(main_menu::FileCloseAllMENUITM)->setVisible(true);
  if (!AskSaveChanges()) workbench::Abort();
  const int closing = files_.Current();
  SelectEditor(closing == 0 ? 1 : closing - 1);
  DropEditor(closing);
  // The editor in front stays; selecting it again brings the window up to date.
  SelectEditor(files_.Current());
  ShowCloseAll();
}

void MainWindowFiles::FileClose() {
  if (Legacy()) {
    FileNew(kDefaultKind);
    return;
  }
  if (files_.Count() == 1) {
    // Closing the only file leaves a new blank editor: one is made before the old one goes.
    FileNew(kDefaultKind);
    if (files_.Count() == 1) FileNew(kDefaultKind);
    SelectEditor(0);
    CloseCurrent();
    if (hooks_.update_run_buttons) hooks_.update_run_buttons(false);
    return;
  }
  CloseCurrent();
}

void MainWindowFiles::FileCloseAll() {
  if (Legacy()) {
    FileClose();
    return;
  }
  for (bool last = false; !last;) {
    SelectEditor(files_.Count() - 1);
    if (files_.Count() == 1) {
      FileNew(kDefaultKind);
      if (files_.Count() == 1) FileNew(kDefaultKind);
      SelectEditor(0);
      last = true;
    }
    CloseCurrent();
  }
}

}  // namespace gui
