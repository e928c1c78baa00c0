#pragma once
// The build driver: every command that needs a program builds the file in front of the user
// first (AssembleCurrent). It answers what the assemble/compile dispatcher asks of the main
// window while it builds (the file to build, the save before it), tells the result in a box
// and on the status line, and marks the error in the editor.
//
// A failed build ends in the silent abort, so the command that asked for it stops there.

#include <functional>
#include <string>
#include <vector>

#include "build_debug/tools/assemble_compile.h"

namespace workbench {
class IdeSession;
}

namespace gui {

class TEditorFRM;

// The hourglass for as long as the object lives: a command that ends in an abort or an
// exception still gives the cursor back.
class HourglassCursor {
 public:
  HourglassCursor();
  ~HourglassCursor();
  HourglassCursor(const HourglassCursor&) = delete;
  HourglassCursor& operator=(const HourglassCursor&) = delete;
};

class BuildDriver {
 public:
  // `image_built` runs after each good build.
  BuildDriver(TEditorFRM& form, workbench::IdeSession& session, std::function<void()> image_built);
  BuildDriver(const BuildDriver&) = delete;
  BuildDriver& operator=(const BuildDriver&) = delete;

  // Builds the file in front of the user; raises the silent abort when the build failed.
  void AssembleCurrent();
  // The file to build: the top file or the visible one, each saved first when it needs it;
  // empty when the user cancelled.
  std::string GetAssemblyFileName();
  // False when the build must not go on: the save was cancelled, refused or failed.
  bool ConfirmSaveBeforeBuild(const std::string& name);

 private:
  class Editors;

  void ShowBuildBox(build_debug::BuildResult result, const std::string& message);
  void BuildSucceeded(build_debug::BuildResult result);
  void BuildFailed(build_debug::BuildResult result);
  // The built-in assembler's error token, found again in the enhanced editor.
  void MarkBuiltInError();

  TEditorFRM& form_;
  workbench::IdeSession& session_;
  std::function<void()> image_built_;
};

}  // namespace gui
