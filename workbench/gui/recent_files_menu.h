#pragma once
// The recent files as the File menu shows them: the Reopen submenu holds one item per entry of
// the list, "&<n> <path>", hidden while its entry is empty, and Reopen itself is hidden while
// the list is empty. The list is kept by workbench::RecentFiles; this shows it.

#include <functional>

class QObject;

namespace workbench {
class RecentFiles;
}

namespace gui {

class TEditorFRM;

class RecentFilesMenu {
 public:
  // Adds the items to the Reopen submenu and shows the list; a click on item n calls open(n),
  // for as long as `context` lives.
  RecentFilesMenu(TEditorFRM& form, const workbench::RecentFiles& list, QObject& context,
                  const std::function<void(int n)>& open);

  // The items take the list's entries again.
  void Show();

 private:
  TEditorFRM& form_;
  const workbench::RecentFiles& list_;
};

}  // namespace gui
