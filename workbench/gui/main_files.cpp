#include "workbench/gui/main_files.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStatusBar>
#include <filesystem>
#include <utility>

#include "editor_control/gui/scrivlet_widget.h"
#include "platform/message_box.h"
#include "resources/code_widget_names.h"
#include "resources/string_ids.h"
#include "services/gui/guarded.h"
#include "services/gui/text.h"
#include "services/silent_abort.h"
#include "services/windows_menu.h"
#include "workbench/gui/editor_form.h"
#include "workbench/gui/file_list.h"
#include "workbench/gui/file_list_hover.h"
#include "workbench/session/session.h"

namespace main_menu = widget_names::MainMenu;
namespace editor_frm = widget_names::EditorFRM;
namespace Ids = string_ids::EditorUnit;

namespace gui {

MainWindowFiles::MainWindowFiles(TEditorFRM& form, workbench::IdeSession& session,
                                 QStackedWidget& area, QListWidget& list)
    : QObject(&form),
      form_(form),
      session_(session),
      area_(area),
      list_(list),
      editors_(area),
      files_(session.Texts().LU_GetString(Ids::SCU_BLANK_PREFIX)),
      saving_(editors_, session.Texts(), session.Boxes(), session.Globals().IdeOptions),
      recent_(form, session.Recent(), *this, [this](int n) {
        RunGuarded(session_.Boxes(), [this, n] { RunCommand([this, n] { OpenRecentFile(n); }); });
      }) {
  editors_.SetCopiesFolder(session.Globals().KeptCopiesFolder);
  drawer_ = new FilesLoadedDrawer(editors_, &list_);
  list_.setItemDelegate(drawer_);
  ShowRows();
  list_.setCurrentRow(0);
  hover_ = new FileListHoverPanel(list_, form_, [this](int row) {
    TScrivlet* editor = editors_.GetEditor(row);
    const bool modified = editor && editor->Memo().Modified();
    std::string text = modified ? "*" : "";
    return text += files_.Name(row);
  });
  // A click or an arrow key on the list: that row's editor comes to the front.
  connect(&list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row == files_.Current() || row < 0) return;
    RunGuarded(session_.Boxes(), [this, row] {
      RunCommand([this, row] {
        SelectEditor(row);
        if (files_.IsNamed(row) && hooks_.start_simulator) hooks_.start_simulator();
      });
    });
  });
  connect(
      qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
          RunGuarded(session_.Boxes(), [this] { RunCommand([this] { ApplicationActivated(); }); });
      });
  // The tool bar stands before the file commands are made; the button is looked up once,
  // not at every keystroke.
  save_button_ = form_.findChild<QAction*>(editor_frm::FileSaveTBTN);
  caret_panel_ = new QLabel(&form_);
  caret_panel_->setObjectName(editor_frm::StatusPanel1);
  caret_panel_->setMinimumWidth(80);
  form_.statusBar()->addPermanentWidget(caret_panel_);
  TakeEditorEvents(0);
  current_name_ = Text(Ids::SCU_UNTITLED);
  BindCommands();
  BindFilePopup();
  ShowCloseAll();
}

MainWindowFiles::~MainWindowFiles() = default;

void MainWindowFiles::RunCommand(const std::function<void()>& command) {
  try {
    command();
  } catch (const workbench::SilentAbort&) {
  }
}

bool MainWindowFiles::FileExists(const std::string& name) {
  std::error_code error;
  return !name.empty() && std::filesystem::is_regular_file(name, error);
}

std::string MainWindowFiles::Text(int id) const { return session_.Texts().LU_GetString(id); }

bool MainWindowFiles::Legacy() const { return form_.LegacyShown(); }

TScrivlet* MainWindowFiles::CurrentScrivlet() const {
  return Legacy() ? nullptr : editors_.GetEditor(files_.Current());
}

void MainWindowFiles::SetBytesWriter(workbench::FileBytesWriter writer) {
  editors_.SetBytesWriter(std::move(writer));
}

void MainWindowFiles::ShowRows() {
  // The model's operations add a row at the end, rename one or take one out; the list keeps
  // its items (and where it is scrolled to) and takes the names. No change of the list's own
  // current row may count as a click on it: SelectEditor sets that.
  const QSignalBlocker quiet(list_);
  while (list_.count() > files_.Count()) delete list_.takeItem(list_.count() - 1);
  while (list_.count() < files_.Count()) list_.addItem(QString());
  for (int i = 0; i < files_.Count(); ++i) {
    const QString name = NameToQt(files_.Name(i));
    if (list_.item(i)->text() != name) list_.item(i)->setText(name);
  }
}

void MainWindowFiles::DropEditor(int index) {
  editors_.CloseEditor(index);
  form_.WindowsMenu().WindowsMenuRemove(workbench::kFileItem, index);
  files_.Remove(index);
  ShowRows();
}

int MainWindowFiles::DefaultEditorType() const {
  return session_.Globals().IdeOptions.DefaultIsAssembly ? kAssemblyKind : kBasicKind;
}

int MainWindowFiles::AskLanguage(int text_id, int caption_id) const {
  const int fallback = DefaultEditorType();
  const int other = fallback == kAssemblyKind ? kBasicKind : kAssemblyKind;
  const auto language = [this](int kind) {
    return Text(kind == kAssemblyKind ? Ids::SCU_LANGUAGE_ASSEMBLY : Ids::SCU_LANGUAGE_QVB);
  };
  return session_.Messages().YesNoBoxById3(text_id, caption_id, language(fallback),
                                           language(fallback),
                                           language(other)) == platform::kAnswerYes
             ? fallback
             : other;
}

void MainWindowFiles::TellNotWritten(const char* list) const {
  session_.Boxes().Show(
      {std::string("The list of ") + list + " could not be written to the settings.", "Settings",
       platform::BoxButtons::Ok});
}

void MainWindowFiles::TakeEditorEvents(int index) {
  TScrivlet* editor = editors_.GetEditor(index);
  if (!editor) return;
  const workbench::GlobalValues& globals = session_.Globals();
  editor->SetFonts(QFont(ToQt(globals.EditorFontName), globals.EditorOptions.Fontsize),
                   QFont(ToQt(globals.EditorFontName), globals.EditorOptions.Fontsize));
  editor->Memo().SetTabStops(globals.EditorOptions.Tabsize);
  editor->Memo().OnChange = [this, editor](scrivlet::TScrivlet&) { EditorChange(*editor); };
  editor->OnUnheldCharacter = [this](scrivlet::gui::UnheldCharacter unheld) {
    form_.StatusLine(FromQt(scrivlet::gui::UnheldCharacterMessage(unheld)));
  };
  editor->Memo().OnSelMove = [this, editor](scrivlet::TScrivlet&) { EditorSelMove(*editor); };
  editor->installEventFilter(this);
  // Files dragged onto the text are files to open, not text to insert.
  editor->viewport()->installEventFilter(this);
}

std::string MainWindowFiles::ShowUndoState(TScrivlet& editor) {
  const scrivlet::TScrivlet& memo = editor.Memo();
  QAction* undo = form_.MenuItem(main_menu::EditUndoMenuMENUITM);
  undo->setEnabled(memo.CanUndo());
  form_.MenuItem(main_menu::EditRedoMenuMENUITM)->setEnabled(memo.CanRedo());
  // Once the limits have dropped older steps, Undo's hint says how far back it still reaches.
  std::string reach;
  if (memo.UndoStepsDropped()) {
    const int steps = memo.UndoSteps();
    reach = "Undo reaches back " + std::to_string(steps) + (steps == 1 ? " change" : " changes") +
            "; older ones are not kept";
  }
  undo->setStatusTip(ToQt(reach));
  // A grey item shows no hint: the status line tells it once, when the first steps go.
  constexpr char kTold[] = "UndoReachTold";
  const bool told = editor.property(kTold).toBool();
  editor.setProperty(kTold, !reach.empty());
  return told ? std::string() : reach;
}

void MainWindowFiles::EditorChange(TScrivlet& editor) {
  // Modified follows the undo position against the last save by itself: an Undo back to the
  // saved text clears it, a Redo away from it sets it again.
  scrivlet::TScrivlet& memo = editor.Memo();
  if (&editor == CurrentScrivlet()) {
    const std::string reach = ShowUndoState(editor);
    // A build's status speaks of the saved text: the first edit after it makes it stale.
    if (memo.Modified() && !front_was_modified_) form_.StatusLine("");
    front_was_modified_ = memo.Modified();
    if (!reach.empty()) form_.StatusLine(reach);
  }
  RefreshModifiedMark();
}

void MainWindowFiles::StatusShown() {
  TScrivlet* editor = CurrentScrivlet();
  front_was_modified_ = editor && editor->Memo().Modified();
}

void MainWindowFiles::EditorSelMove(TScrivlet& editor) {
  if (&editor != CurrentScrivlet()) return;
  scrivlet::TScrivlet& memo = editor.Memo();
  caret_panel_->setText(QString::number(memo.GetSelLine() + 1) + ":" +
                        QString::number(memo.GetSelCol() + 1));
}

void MainWindowFiles::RefreshModifiedMark() {
  TScrivlet* editor = editors_.GetEditor(files_.Current());
  const bool modified = editor && editor->Memo().Modified();
  // A new file holds nothing to save until it is typed into.
  if (save_button_) save_button_->setEnabled(modified || files_.IsNamed(files_.Current()));
  if (modified == last_modified_drawn_) return;
  last_modified_drawn_ = modified;
  // The "*" widens the row.
  list_.doItemsLayout();
  list_.viewport()->update();
}

bool MainWindowFiles::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove ||
      event->type() == QEvent::Drop)
    return form_.TakeFileDrag(*static_cast<QDropEvent*>(event)) ||
           QObject::eventFilter(watched, event);
  const bool down = event->type() == QEvent::KeyPress;
  if (down || event->type() == QEvent::KeyRelease) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (HandleEditorTabKeys(key->key(), key->modifiers(), down)) return true;
  }
  return QObject::eventFilter(watched, event);
}

bool MainWindowFiles::HandleEditorTabKeys(int key, Qt::KeyboardModifiers modifiers, bool down) {
  const bool tab = down && (key == Qt::Key_Tab || key == Qt::Key_Backtab);
  const bool ctrl = modifiers & Qt::ControlModifier;
  const bool shift = modifiers & Qt::ShiftModifier || key == Qt::Key_Backtab;
  const workbench::EditorTabSwitch::Step step = tab_switch_.Key(tab, ctrl, shift, files_);
  if (step.target < 0) return step.taken;
  const int target = step.target;
  RunCommand([this, target] {
    SelectEditor(target);
    if (files_.IsNamed(target) && hooks_.start_simulator) hooks_.start_simulator();
  });
  if (TScrivlet* editor = CurrentScrivlet()) editor->setFocus();
  return true;
}

void MainWindowFiles::SetCurrentFileName(const std::string& name) {
  workbench::GlobalValues& globals = session_.Globals();
  current_name_ = name;
  const std::filesystem::path path(name);
  globals.CurrentFile.FullName = name;
  globals.CurrentFile.Folder = path.has_parent_path() ? path.parent_path().string() + "/" : "";
  globals.CurrentFile.NameOnly = path.stem().string();
  globals.CurrentFile.Extension = path.extension().string();
  std::string caption = path.filename().string() + " - " + FromQt(QApplication::applicationName());
  if (read_only_loaded_) caption += Text(Ids::SCU_READ_ONLY_SUFFIX);
  if (!form_.ModeCaption().empty()) caption = form_.ModeCaption();
  form_.setWindowTitle(ToQt(caption));
  session_.Recent().AddRecentFile(name);
  recent_.Show();
}

void MainWindowFiles::AddWindowsItems(int index) {
  workbench::WindowsMenuUnit& menu = form_.WindowsMenu();
  for (int i = 0; i <= index && i < files_.Count(); ++i)
    menu.WindowsMenuAdd(files_.Name(i), workbench::kFileItem);
}

void MainWindowFiles::SelectEditor(int index) {
  if (index < 0 || index >= files_.Count() || Legacy()) return;
  TScrivlet* old_editor = editors_.GetEditor(files_.Current());
  TScrivlet* editor = editors_.GetEditor(index);
  if (!editor) return;
  area_.setCurrentWidget(editor);
  files_.Select(index);
  read_only_loaded_ = !editors_.GetWritable(index);
  editor->Memo().ReadOnly = read_only_loaded_;
  list_.setCurrentRow(index);
  const std::string row = files_.Name(index);
  last_modified_drawn_ = !editor->Memo().Modified();
  front_was_modified_ = editor->Memo().Modified();
  EditorChange(*editor);
  EditorSelMove(*editor);
  current_name_ = row;
  form_.WindowsMenu().CheckFileItem(row);
  const bool named = files_.IsNamed(index);
  if (!named) current_name_ = Text(Ids::SCU_UNTITLED);
  if (hooks_.update_run_buttons) hooks_.update_run_buttons(named);
  if (editor != old_editor && old_editor) {
    editor->SetFonts(old_editor->Font(), old_editor->Font());
    editor->Memo().SetTabStops(old_editor->Memo().GetTabStops());
    if (hooks_.apply_highlight) hooks_.apply_highlight(*editor);
  }
  if (named && !reloading_ && editors_.GoneFromDisk(index)) {
    OfferToSaveAgain(index);
  } else if (named && !reloading_ && editors_.NewerOnDisk(index)) {
    reloading_ = true;
    struct Guard {
      bool& flag;
      ~Guard() { flag = false; }
    } guard{reloading_};
    OpenInEnhancedEditor(editors_.GetFileName(index));
    SelectEditor(index);
  }
  SetCurrentFileName(current_name_);
}

void MainWindowFiles::ApplicationActivated() {
  if (Legacy())
    OfferLegacyToSaveAgain();
  else
    ReselectEditor();
}

}  // namespace gui
