// What the main window keeps of its files across runs: the recent files (their items in the
// File menu are RecentFilesMenu's) and the workspace, the files open at the last close.

#include "workbench/gui/main_files.h"

#include <string>
#include <vector>

#include "workbench/session/session.h"
#include "workbench/workspace.h"

namespace gui {

void MainWindowFiles::ReadRecentFiles() {
  session_.Recent().ReadRecentFiles(session_.Registry());
  recent_.Show();
}

void MainWindowFiles::WriteRecentFiles() {
  if (!session_.Recent().WriteRecentFiles(session_.Registry())) TellNotWritten("recent files");
}

void MainWindowFiles::OpenWorkspaceFiles() {
  if (!session_.Globals().IdeOptions.RestoreWorkspace) return;
  std::vector<std::string> files;
  if (!workbench::LoadWorkspace(session_.Registry(), files)) return;
  for (const std::string& file : files)
    if (FileExists(file)) OpenSourceFile(file);
  SelectEditor(0);
}

void MainWindowFiles::SaveWorkspaceFiles() {
  if (!session_.Globals().IdeOptions.RestoreWorkspace) return;
  std::vector<std::string> files;
  for (int i = 0; i < editors_.Count(); ++i) {
    const std::string name = editors_.GetFileName(i);
    if (!name.empty() && name != T_ZKEditorArray::kUntitled) files.push_back(name);
  }
  if (!workbench::SaveWorkspace(session_.Registry(), files)) TellNotWritten("open files");
}

}  // namespace gui
