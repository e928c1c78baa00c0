#include "workbench/gui/build_driver.h"

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "build_debug/image/object_image.h"
#include "build_debug/tools/tarn_bridge.h"
#include "code_page/windows_1252.h"
#include "editor_control/gui/scrivlet_widget.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "resources/code_widget_names.h"
#include "resources/string_ids.h"
#include "services/gui/text.h"
#include "services/silent_abort.h"
#include "workbench/gui/editor_array.h"
#include "workbench/gui/editor_form.h"
#include "workbench/gui/error_list.h"
#include "workbench/gui/file_commands.h"
#include "workbench/gui/ide_forms.h"
#include "workbench/gui/main_files.h"
#include "workbench/gui/notice_forms.h"
#include "workbench/gui/old_editor_pane.h"
#include "workbench/session/session.h"

namespace main_menu = widget_names::MainMenu;

namespace gui {
namespace {

namespace ids = string_ids::EditorUnit;
using build_debug::BuildResult;

std::string FileNameOnly(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

bool Succeeded(BuildResult result) {
  return result == BuildResult::kBuiltIn || result == BuildResult::kTarnBuilt;
}

}  // namespace

HourglassCursor::HourglassCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
HourglassCursor::~HourglassCursor() { QApplication::restoreOverrideCursor(); }

// What the dispatcher asks of the main window while it builds.
class BuildDriver::Editors : public build_debug::BuildEditors {
 public:
  explicit Editors(BuildDriver& driver) : driver_(driver), form_(driver.form_) {}

  bool HasEditor(int index) const override { return form_.Editors().GetEditor(index) != nullptr; }
  bool EditorIsEmpty(int index) const override {
    return form_.Editors().GetEditor(index)->Memo().CharCount() == 0;
  }
  std::uint8_t EditorFileType(int index) const override {
    return form_.Editors().GetFileType(index);
  }
  std::string CurrentFileName() const override { return driver_.GetAssemblyFileName(); }
  std::optional<int> FindEditor(const std::string& file) const override {
    const int index = form_.Editors().IndexOfFile(file);
    if (index < 0) return std::nullopt;
    return index;
  }
  bool CopyEditorToOldBuffer(int index, std::string& refusal) override {
    return form_.CopyEditorToOldBuffer(index, refusal);
  }
  bool AssembleOldBuffer(std::string& error_text) override {
    return form_.AssembleOldBuffer(error_text);
  }

 private:
  BuildDriver& driver_;
  TEditorFRM& form_;
};

BuildDriver::BuildDriver(TEditorFRM& form, workbench::IdeSession& session,
                         std::function<void()> image_built)
    : form_(form), session_(session), image_built_(std::move(image_built)) {
  // tarn's files are read beside the event loop: the window paints while half a million
  // symbols are read, and the user's input waits for the build's end.
  session_.Tarn().SetReadingWait(
      [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
}

void BuildDriver::AssembleCurrent() {
  form_.StatusLine("");
  HourglassCursor hourglass;
  const bool use_tarn = session_.Globals().IdeOptions.UseTarn;
  build_debug::AssembleCompileUnit& dispatcher = session_.AssembleCompile();
  Editors editors(*this);
  std::string message;
  BuildResult result;
  if (form_.UsesLegacyEditor()) {
    result = dispatcher.BuildLegacyEditor(use_tarn, editors, message);
  } else {
    form_.ClearErrorMarking();
    result = dispatcher.BuildEditor(use_tarn, form_.CurrentEditorIndex(), editors, message);
  }
  if (!message.empty()) ShowBuildBox(result, message);
  if (form_.isVisible()) form_.LoadErrorList();
  if (Succeeded(result))
    BuildSucceeded(result);
  else
    BuildFailed(result);
  form_.FormPaint();
  if (!Succeeded(result)) throw workbench::SilentAbort();
}

void BuildDriver::ShowBuildBox(BuildResult result, const std::string& message) {
  const workbench::MessageStrings& boxes = session_.Messages();
  switch (result) {
    case BuildResult::kNothingBuilt:
      std::ignore =
          boxes.MsgBoxById1(ids::SCU_FORMAT_ONLY, ids::SCU_BUILD_PROBLEM_CAPTION, message);
      break;
    case BuildResult::kTarnFailed:
      std::ignore = boxes.MsgBoxById1(ids::SCU_FORMAT_ONLY, ids::SCU_TARN_ERROR_CAPTION, message);
      break;
    case BuildResult::kBasicFailed:
      std::ignore = boxes.MsgBoxById1(ids::SCU_FORMAT_ONLY, ids::SCU_QVB_ERROR, message);
      break;
    case BuildResult::kBuiltInFailed: {
      const workbench::Localizer& texts = session_.Texts();
      session_.Boxes().Show({texts.LU_GetString(ids::SCU_ASSEMBLY_ERROR) + ": " + message,
                             texts.LU_GetString(ids::SCU_BUILTIN_ERROR_CAPTION),
                             platform::BoxButtons::Ok});
      break;
    }
    default: break;
  }
}

void BuildDriver::BuildSucceeded(BuildResult result) {
  const workbench::Localizer& texts = session_.Texts();
  const build_debug::AssembleCompileUnit& dispatcher = session_.AssembleCompile();
  const bool use_tarn = session_.Globals().IdeOptions.UseTarn;
  std::string status = texts.LU_GetString(ids::SCU_ASSEMBLY_SUCCESSFUL);
  if (dispatcher.WasQvBasicBuild() && use_tarn)
    status = FileNameOnly(dispatcher.GetLastQvBasicSource()) +
             texts.LU_GetString(ids::SCU_COMPILE_SUCCESSFUL);
  else if (result == BuildResult::kTarnBuilt && use_tarn)
    status = FileNameOnly(dispatcher.GetLastAssembledFile()) + " : " + status;
  form_.StatusLine(status);
  if (image_built_) image_built_();
}

void BuildDriver::BuildFailed(BuildResult result) {
  const workbench::Localizer& texts = session_.Texts();
  std::string status = texts.LU_GetString(
      result == BuildResult::kBasicFailed ? ids::SCU_QVB_ERROR : ids::SCU_ASSEMBLY_ERROR);
  // Only a built-in assembly that ran has an error of its own in the image.
  if (result == BuildResult::kBuiltInFailed) {
    const build_debug::ObjectImage& image = session_.Image();
    status += ": ";
    // The built-in assembler read the editor's Windows-1252 text; an ERROR directive's text
    // is the source's.
    status += code_page::Utf8FromWindows1252(image.ErrorText ? image.ErrorText : "");
    form_.OldEditor().ShowErrorToken();
  }
  form_.StatusLine(status);
  const bool enhanced = !form_.UsesLegacyEditor();
  const workbench::IdeOptions& options = session_.Globals().IdeOptions;
  if (enhanced && options.UseTarn && options.JumpToAssemblyError && form_.ErrorList().count() > 0) {
    const int row = build_debug::FindErrorRecord(form_.Errors().Records());
    if (row >= 0) {
      form_.JumpToError(row);
      form_.ErrorList().setCurrentRow(row);
    }
  }
  if (enhanced && result == BuildResult::kBuiltInFailed) MarkBuiltInError();
}

void BuildDriver::MarkBuiltInError() {
  // The built-in assembler read a flat copy of the editor's text and tells the error by its
  // offsets there. The copy holds the editor's lines as they are, so the error's line and
  // column in the copy are its line and column in the editor; a search for the line's text
  // would find an earlier line that reads the same.
  scrivlet::gui::TScrivlet* editor = form_.CurrentScrivlet();
  if (!editor) return;
  const std::string flat = form_.OldEditor().Editor().Text();
  const build_debug::ObjectImage& image = session_.Image();
  const auto size = static_cast<std::int32_t>(flat.size());
  const std::int32_t start = std::clamp(image.ErrorStart, 0, size);
  std::size_t line_end = flat.find_first_of("\r\n", static_cast<std::size_t>(start));
  if (line_end == std::string::npos) line_end = flat.size();
  const std::int32_t end = std::clamp(image.ErrorEnd, start, static_cast<std::int32_t>(line_end));
  if (end == start) return;
  // A line ends at CR LF, or at a CR or an LF alone.
  int line = 0;
  std::int32_t line_start = 0;
  for (std::int32_t i = 0; i < start; ++i) {
    if (flat[static_cast<std::size_t>(i)] == '\r' && i + 1 < start &&
        flat[static_cast<std::size_t>(i) + 1] == '\n')
      ++i;
    if (flat[static_cast<std::size_t>(i)] == '\r' || flat[static_cast<std::size_t>(i)] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  const std::int32_t column = start - line_start;

  scrivlet::TScrivlet& memo = editor->Memo();
  if (line >= memo.ParagraphCount()) return;
  const std::int32_t at = memo.ParagraphStart(line) + column;
  form_.MarkErrorRange(line + 1, at, at + (end - start));
}

// The file to build and its save.

std::string BuildDriver::GetAssemblyFileName() {
  MainWindowFiles& files = form_.Files();
  const std::string visible = files.CurrentFileName();
  std::string top = form_.Editors().TopFileName();
  const bool top_is_visible = top == visible;
  if (!top.empty() && !top_is_visible && session_.Globals().IdeOptions.WarnUsingTopFile &&
      session_.Messages().YesNoBoxById1(ids::SCU_USE_TOP_FILE, ids::SCU_USE_TOP_FILE_CAPTION,
                                        FileNameOnly(top)) == platform::kAnswerNo)
    top.clear();
  bool ok = true;
  if (!top.empty() && !top_is_visible && files.FileNeedsSave(top) && !form_.UsesLegacyEditor()) {
    const int was = form_.CurrentEditorIndex();
    form_.SelectEditor(form_.Editors().IndexOfFile(top));
    ok = ConfirmSaveBeforeBuild(top);
    form_.SelectEditor(was);
  }
  if (ok) ok = ConfirmSaveBeforeBuild(visible);
  if (!ok) return {};
  return top.empty() ? visible : top;
}

bool BuildDriver::ConfirmSaveBeforeBuild(const std::string& name) {
  MainWindowFiles& files = form_.Files();
  if (!files.FileNeedsSave(name) || !session_.Globals().EditorOptions.SaveBeforeBuild) return true;
  IdeForms* forms = form_.Forms();
  if (forms && forms->FileSaveNotification().AskSaveBeforeAssembly(name) != QDialog::Accepted) {
    form_.ClickMenuItem(main_menu::EditClearErrorsMENUITM);
    return false;
  }
  const bool read_only =
      !form_.UsesLegacyEditor() && !form_.Editors().GetWritable(form_.CurrentEditorIndex());
  if (read_only || EditorFileSaving::IsReadOnlyFile(name)) {
    std::ignore = session_.Messages().MsgBoxById(ids::SCU_BUILD_READ_ONLY, ids::SCU_READ_ONLY_FILE);
    return false;
  }
  // A failed save has said why; a Save As that was cancelled leaves the file untitled.
  std::ignore = files.FileSave();
  return !platform::SameText(files.CurrentFileName(), T_ZKEditorArray::kUntitled) &&
         !files.FileNeedsSave(files.CurrentFileName());
}

}  // namespace gui
