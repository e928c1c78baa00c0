#include "workbench/gui/recent_files_menu.h"

#include <QAction>
#include <QMenu>
#include <string>

#include "resources/code_widget_names.h"
#include "services/gui/text.h"
#include "workbench/gui/editor_form.h"
#include "workbench/recent_files.h"

namespace main_menu = widget_names::MainMenu;

namespace gui {
namespace {

constexpr const char* kRecentItems[workbench::RecentFiles::kEntries] = {
    main_menu::FileZeroItem, main_menu::FileOneItem, main_menu::FileTwoItem,
    main_menu::FileThreeItem, main_menu::FileFourItem};

}  // namespace

RecentFilesMenu::RecentFilesMenu(TEditorFRM& form, const workbench::RecentFiles& list,
                                 QObject& context, const std::function<void(int n)>& open)
    : form_(form), list_(list) {
  QMenu* reopen = form_.MenuItem(main_menu::FileReOpenMENUITM)->menu();
  for (int n = 0; n < workbench::RecentFiles::kEntries; ++n) {
    QAction* item = reopen->addAction(kRecentItems[n]);
    item->setObjectName(kRecentItems[n]);
    QObject::connect(item, &QAction::triggered, &context, [open, n] { open(n); });
  }
  Show();
}

void RecentFilesMenu::Show() {
  form_.MenuItem(main_menu::FileReOpenMENUITM)->setVisible(!list_.Entry(0).empty());
  for (int n = 0; n < workbench::RecentFiles::kEntries; ++n) {
    QAction* item = form_.MenuItem(kRecentItems[n]);
    const std::string& entry = list_.Entry(n);
    std::string caption = "&";
    caption += std::to_string(n);
    caption += ' ';
    caption += entry;
    item->setText(ToQt(caption));
    item->setVisible(!entry.empty());
  }
}

}  // namespace gui
