// The file list's popup, and the top-file marks it sets: a file marked top is added to the known
// top files in the settings, and marked again when it is opened later.

#include "workbench/gui/main_files.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <functional>
#include <utility>

#include "resources/code_widget_names.h"
#include "resources/string_ids.h"
#include "services/gui/guarded.h"
#include "services/gui/text.h"
#include "workbench/gui/editor_form.h"
#include "workbench/session/session.h"

namespace files_popup = widget_names::FilesLoadedPOPMNU;
namespace Ids = string_ids::EditorUnit;

namespace gui {

void MainWindowFiles::SetAsTop() {
  editors_.SetTop(files_.Current());
  // The top file's row is bold, and wider.
  list_.doItemsLayout();
  list_.viewport()->update();
  if (!session_.TopFiles().AddKnownTopFile(editors_.GetFileName(files_.Current())))
    TellNotWritten("known top files");
}

void MainWindowFiles::SetAsNormal() {
  editors_.ClearTop(files_.Current());
  list_.doItemsLayout();
  list_.viewport()->update();
}

void MainWindowFiles::RemoveFromKnownTopFiles() {
  SetAsNormal();
  if (!session_.TopFiles().RemoveKnownTopFile(editors_.GetFileName(files_.Current())))
    TellNotWritten("known top files");
}

void MainWindowFiles::FilePopup() {
  QMenu& menu = *popup_;
  const auto item = [&menu](const char* name) {
    for (QAction* action : menu.actions())
      if (action->objectName() == name) return action;
    return static_cast<QAction*>(nullptr);
  };
  item(files_popup::CloseFileMNUITM)->setText(ToQt(Text(Ids::SCU_CLOSE_FILE) + current_name_));
  QAction* normal = item(files_popup::SetAsNormalMNUITM);
  QAction* top = item(files_popup::SetAsTopMNUITM);
  QAction* remove = item(files_popup::RemoveFromKnownTopFileListMNUITM);
  const bool assembly = editors_.GetFileType(files_.Current()) == kAssemblyKind;
  if (!files_.IsNamed(files_.Current()) || !session_.Globals().IdeOptions.UseTarn) {
    normal->setVisible(false);
    top->setVisible(false);
    remove->setVisible(false);
  } else if (editors_.TopIndex() == files_.Current()) {
    normal->setVisible(true);
    top->setVisible(false);
    remove->setVisible(assembly);
  } else {
    normal->setVisible(false);
    top->setVisible(assembly);
    top->setText(ToQt(Text(Ids::SCU_SET_AS_TOP)));
    remove->setVisible(false);
  }
}

void MainWindowFiles::BindFilePopup() {
  popup_ = form_.findChild<QMenu*>(files_popup::FilesLoadedPOPMNU);
  connect(popup_, &QMenu::aboutToShow, this, [this] { FilePopup(); });
  const std::pair<const char*, std::function<void()>> popup_items[] = {
      {files_popup::CloseFileMNUITM, [this] { FileClose(); }},
      {files_popup::SetAsNormalMNUITM, [this] { SetAsNormal(); }},
      {files_popup::SetAsTopMNUITM, [this] { SetAsTop(); }},
      {files_popup::RemoveFromKnownTopFileListMNUITM, [this] { RemoveFromKnownTopFiles(); }}};
  for (const auto& [name, run] : popup_items)
    for (QAction* action : popup_->actions())
      if (action->objectName() == name)
        // An init-capture: clang 14 cannot capture a structured binding itself.
        connect(action, &QAction::triggered, this, [this, run = run] {
          RunGuarded(session_.Boxes(), [this, &run] { RunCommand(run); });
        });
}

}  // namespace gui
