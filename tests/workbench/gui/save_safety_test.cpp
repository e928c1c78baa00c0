// What a save of either editor does when the file's surroundings are not what the editor left:
// another program put other text behind the name, the backup's name is a link or a folder, the
// source is private, the folder cannot be written, or the program is killed in the middle of
// the write. The real TEditorFRM, offscreen, on files in a folder of the test's own, boxes
// answered through their seam; the kill and the next start run the real program.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

#include "editor_control/gui/scrivlet_widget.h"
#include "installed_tools.h"
#include "platform/settings_store.h"
#include "resources/widget_names.h"
#include "services/registry_settings.h"
#include "stored_option_start.h"
#include "tests/services/another_user.h"
#include "tests/services/temp_folder.h"
#include "workbench/gui/editor_form.h"
#include "workbench/gui/old_editor_pane.h"
#include "workbench/session/session.h"

namespace main_menu = widget_names::MainMenu;

namespace {

namespace fs = std::filesystem;
using testing_gui::ReadFile;
using workbench::FolderEntries;

constexpr char kNewerQuestion[] = "File Load Warning";

class SaveSafetyTest : public testing_gui::StoredOptionStart {
 protected:
  // Either editor, backups as asked; an earlier run ends first.
  void Start(bool enhanced, bool backups = true) {
    forms_.reset();
    form_.reset();
    StartSession();
    enhanced_ = enhanced;
    StartWithEditorOption(enhanced);
    session_->Globals().IdeOptions.CreateBackups = backups;
    boxes_.Clear();
  }
  std::string Sources() const { return folder_.Path() + "sources/"; }
  std::string File(const std::string& name, const std::string& text = "\tNOP\n") {
    fs::create_directories(Sources());
    std::string path = Sources() + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path;
  }
  void Open(const std::string& path) { form_->OpenSourceFile(path); }
  void Type(const char* text) {
    for (const char* c = text; *c; ++c) {
      if (enhanced_) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(*c)));
        QApplication::sendEvent(form_->CurrentScrivlet(), &key);
      } else {
        form_->OldEditor().Editor().FormKeyPress(static_cast<unsigned char>(*c));
      }
    }
  }
  void Save() { form_->ClickMenuItem(main_menu::FileSaveMENUITM); }
  bool Modified() {
    if (!enhanced_) return form_->OldEditor().Editor().Modified();
    return form_->CurrentScrivlet()->Memo().Modified();
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (const auto& box : boxes_.Boxes()) captions.push_back(box.caption);
    return captions;
  }
  static const char* EditorName(bool enhanced) { return enhanced ? "enhanced" : "legacy"; }

  bool enhanced_ = true;
};

void SetModified(const std::string& path, fs::file_time_type time) {
  fs::last_write_time(path, time);
}

// Another program puts other text behind the name: the save asks first, whatever the other
// file's time, as it does for a newer one. No writes the editor's text, Yes takes the other.
TEST_F(SaveSafetyTest, AnOutsideChangeOfAnyTimeAsksBeforeTheSave) {
  struct Case {
    const char* what;
    // Changes what stands behind `name` (opened as the editor's file) after the load.
    void (*change)(const std::string& sources, const std::string& name);
    const char* written_to;  // the file that the editor's text reaches after No
  };
  const Case cases[] = {
      {"an older file moved over it",
       [](const std::string& sources, const std::string& name) {
         std::ofstream(sources + "prog.src.old", std::ios::binary) << "\tSLEEP\n";
         SetModified(sources + "prog.src.old", fs::last_write_time(name) - std::chrono::hours(1));
         fs::rename(sources + "prog.src.old", name);
       },
       "prog.src"},
      {"the same size written in place, its time put back",
       [](const std::string&, const std::string& name) {
         const fs::file_time_type time = fs::last_write_time(name);
         std::this_thread::sleep_for(std::chrono::milliseconds(20));
         std::ofstream(name, std::ios::binary | std::ios::trunc) << "\tRET\n";
         SetModified(name, time);
       },
       "prog.src"},
      {"a link turned to an older file",
       [](const std::string& sources, const std::string& name) {
         std::ofstream(sources + "other.src", std::ios::binary) << "\tSLEEP\n";
         SetModified(sources + "other.src", fs::last_write_time(name) - std::chrono::hours(1));
         fs::remove(name);
         fs::create_symlink("other.src", name);
       },
       "other.src"},
  };
  for (const bool enhanced : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(EditorName(enhanced)) + ": " + c.what);
      fs::remove_all(Sources());
      Start(enhanced, false);
      File("real.src");
      std::string name = Sources() + "prog.src";
      if (std::string(c.written_to) == "other.src")
        fs::create_symlink("real.src", name);
      else
        name = File("prog.src");
      Open(name);
      Type("X");
      c.change(Sources(), name);
      boxes_.Clear();
      boxes_.Answer(platform::kAnswerNo);
      Save();
      ASSERT_EQ(Captions(), std::vector<std::string>{kNewerQuestion});
      EXPECT_EQ(boxes_.Boxes()[0].text,
                "There is a newer version on disk of:\r\r" + name + "\r\rLoad the new version?");
      EXPECT_EQ(ReadFile(Sources() + c.written_to), "X\tNOP\r\n");
      EXPECT_FALSE(Modified());
      // Editor and file agree again: the next save asks nothing.
      Type("Y");
      boxes_.Clear();
      Save();
      EXPECT_TRUE(boxes_.Boxes().empty());
    }
  }
}

// The backup's name is taken by a link or a folder. A backup is a new file put in its place,
// never written through a link: the file a link named keeps its text. A backup that cannot be
// made is told, and the save goes on only on Yes.
TEST_F(SaveSafetyTest, ABackupIsANewFileAndOneThatCannotBeMadeIsAskedFor) {
  struct Case {
    const char* what;
    void (*make)(const std::string& backup, const std::string& victim);
    int answer;  // to the backup's question; 0: none is asked
    bool saved;
  };
  const Case cases[] = {
      {"a symbolic link to another file",
       [](const std::string& backup, const std::string& victim) {
         fs::create_symlink(victim, backup);
       },
       0, true},
      {"a hard link of another file",
       [](const std::string& backup, const std::string& victim) {
         fs::create_hard_link(victim, backup);
       },
       0, true},
      {"a link to nothing",
       [](const std::string& backup, const std::string& victim) {
         fs::create_symlink(victim + ".none", backup);
       },
       0, true},
      {"a folder, saved without backup",
       [](const std::string& backup, const std::string&) { fs::create_directory(backup); },
       platform::kAnswerYes, true},
      {"a folder, not saved",
       [](const std::string& backup, const std::string&) { fs::create_directory(backup); },
       platform::kAnswerNo, false},
  };
  for (const bool enhanced : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(EditorName(enhanced)) + ": " + c.what);
      fs::remove_all(Sources());
      Start(enhanced);
      const std::string source = File("prog.src");
      const std::string victim = File("victim.txt", "the victim's own text\n");
      const std::string backup = source + ".bak";
      c.make(backup, victim);
      Open(source);
      Type("X");
      boxes_.Clear();
      if (c.answer != 0) boxes_.Answer(c.answer);
      Save();
      EXPECT_EQ(ReadFile(victim), "the victim's own text\n");
      EXPECT_FALSE(fs::exists(victim + ".none"));
      EXPECT_EQ(ReadFile(source), c.saved ? "X\tNOP\r\n" : "\tNOP\n");
      EXPECT_EQ(Modified(), !c.saved);
      if (c.answer == 0) {
        EXPECT_TRUE(boxes_.Boxes().empty()) << boxes_.Boxes()[0].text;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(backup)));
        EXPECT_EQ(fs::hard_link_count(backup), 1u);
        EXPECT_EQ(ReadFile(backup), "\tNOP\n");
        continue;
      }
      ASSERT_EQ(boxes_.Boxes().size(), 1u);
      EXPECT_EQ(boxes_.Boxes()[0].caption, "Backup Not Made");
      EXPECT_EQ(boxes_.Boxes()[0].buttons, platform::BoxButtons::YesNo);
      EXPECT_NE(boxes_.Boxes()[0].text.find(backup), std::string::npos);
      EXPECT_NE(boxes_.Boxes()[0].text.find(source), std::string::npos);
      EXPECT_TRUE(fs::is_directory(backup));
    }
  }
}

struct Ownership {
  uid_t uid;
  gid_t gid;
  unsigned mode;
};

Ownership OwnershipOf(const std::string& path) {
  struct stat info {};
  (void)::stat(path.c_str(), &info);
  return {info.st_uid, info.st_gid, info.st_mode & 07777};
}

// A backup is as private as its source: it takes the source's mode, and its owner and group
// where the system lets the saver give them (the superuser saving somebody's file).
TEST_F(SaveSafetyTest, ABackupTakesTheSourcesModeOwnerAndGroup) {
  struct Case {
    unsigned mode;
    bool somebody_elses;  // owned by nobody:nogroup (only the superuser can make that)
  };
  const Case cases[] = {{0600, false}, {0640, true}, {0604, false}};
  for (const bool enhanced : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(EditorName(enhanced)) + " " + std::to_string(c.mode));
      if (c.somebody_elses && ::geteuid() != 0) continue;
      fs::remove_all(Sources());
      Start(enhanced);
      const std::string source = File("private.src");
      ASSERT_EQ(::chmod(source.c_str(), c.mode), 0);
      if (c.somebody_elses) {
        ASSERT_EQ(::chown(source.c_str(), 65534, 65534), 0);
      }
      const Ownership before = OwnershipOf(source);
      Open(source);
      Type("X");
      Save();
      EXPECT_TRUE(boxes_.Boxes().empty());
      const Ownership backup = OwnershipOf(source + ".bak");
      EXPECT_EQ(backup.mode, c.mode);
      EXPECT_EQ(backup.uid, before.uid);
      EXPECT_EQ(backup.gid, before.gid);
      EXPECT_EQ(ReadFile(source + ".bak"), "\tNOP\n");
    }
  }
}

// Runs one test of this program again in a process of its own, with the environment settings
// given added to this one's; its pid.
pid_t StartTest(const std::string& test, const std::vector<std::string>& settings) {
  char program[PATH_MAX] = {};
  if (::readlink("/proc/self/exe", program, sizeof program - 1) <= 0) return -1;
  std::vector<std::string> environment(settings);
  for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
  const std::string filter = "--gtest_filter=" + test;
  std::vector<char*> arguments = {program, const_cast<char*>(filter.c_str()), nullptr};
  std::vector<char*> variables;
  for (std::string& entry : environment) variables.push_back(entry.data());
  variables.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::execve(program, arguments.data(), variables.data());
    ::_exit(127);
  }
  return child;
}

bool WaitForFile(const std::string& path) {
  for (int tenth = 0; tenth < 600; ++tenth) {
    if (fs::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

constexpr char kKillEditor[] = "QV_SAVE_TO_KILL_EDITOR";

class SaveKilledTest : public SaveSafetyTest {
 protected:
  // The user's data folder of the real program's runs, and where saves keep their copies.
  std::string DataHome() const { return folder_.Path() + "data/"; }
  std::string Kept() const { return DataHome() + "QVKey/Kept Copies/"; }

  // A save of `file` by either editor, killed half way through its write.
  void KillASave(bool enhanced, const std::string& file) {
    const std::string paused = folder_.Path() + "paused";
    fs::remove(paused);
    const pid_t child =
        StartTest("SaveKilledTest.AKilledSaveIsOfferedAtTheNextStartAndLeavesNothingBehind",
                  {std::string(kKillEditor) + "=" + EditorName(enhanced), "QV_SAVE_TO_KILL=" + file,
                   "QV_KEPT=" + Kept(), std::string(workbench::kPauseSaveVariable) + "=" + paused,
                   "QT_QPA_PLATFORM=offscreen"});
    ASSERT_GT(child, 0);
    const bool paused_in_time = WaitForFile(paused);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(paused_in_time) << "the save never reached its write";
    ASSERT_TRUE(WIFSIGNALED(status));
  }

  // The real program starts (and closes again) with the answers given; the boxes it showed.
  std::vector<std::string> RunProgram(const std::string& answers,
                                      const std::vector<std::string>& parameters = {}) {
    const std::string log = folder_.Path() + "boxes.log";
    const std::string settings = folder_.Path() + "program settings.txt";
    {
      platform::SettingsStore store(settings);
      workbench::RegistrySettings registry(store);
      registry.SetRegistryRoot(workbench::kRegistryRoot);
      EXPECT_TRUE(registry.WriteRegString("Configuration\\ComPort", "COM1"));
    }
    fs::remove(log);
    std::string command = "XDG_DATA_HOME='" + DataHome() +
                          "' QT_QPA_PLATFORM=offscreen QVKEY_QUIT_AFTER_START=1 QVKEY_BOX_LOG='" +
                          log + "' QVKEY_SETTINGS_FILE='" + settings + "' QVKEY_BOX_ANSWERS='" +
                          answers + "' timeout 60 '" + program_.Program() + "'";
    for (const std::string& parameter : parameters) command += " '" + parameter + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return Lines(log);
  }

  testing_gui::InstalledProgram program_{QVKEY_PROGRAM};
};

// A save killed in the middle of its write. A file with a second name is written over in
// place: the next start of the real program finds the copy its save kept, names the file, and
// puts the old text back (Yes), removes the copy (No) or keeps both for the next start
// (Cancel). A file written through a new one is whole as it was; the next save into its folder
// removes the new file the killed save left half written.
TEST_F(SaveKilledTest, AKilledSaveIsOfferedAtTheNextStartAndLeavesNothingBehind) {
  if (const char* file = std::getenv("QV_SAVE_TO_KILL")) {
    setup_.kept_copies_folder = std::getenv("QV_KEPT");
    Start(std::string(std::getenv(kKillEditor)) == EditorName(true), false);
    Open(file);
    Type("X");
    Save();
    std::_Exit(1);  // the save was to be killed before it ended
  }
  std::string old_text;
  for (int line = 0; line < 4000; ++line) old_text += "\tNOP ; line " + std::to_string(line) + "\n";
  std::string new_text = "X";
  for (int line = 0; line < 4000; ++line)
    new_text += "\tNOP ; line " + std::to_string(line) + "\r\n";
  struct Case {
    const char* answer;
    const char* on_disk;  // "old", "mixed"
    bool copy_stays;
  };
  const Case cases[] = {{"yes", "old", false}, {"no", "mixed", false}, {"cancel", "mixed", true}};
  for (const bool enhanced : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(EditorName(enhanced)) + ", " + c.answer);
      fs::remove_all(Sources());
      fs::remove_all(DataHome());
      const std::string file = File("prog.src", old_text);
      const std::string other_name = Sources() + "other name.src";
      ASSERT_EQ(::link(file.c_str(), other_name.c_str()), 0);
      ASSERT_NO_FATAL_FAILURE(KillASave(enhanced, file));
      const std::string mixed = ReadFile(file);
      EXPECT_NE(mixed, old_text);
      EXPECT_NE(mixed, new_text);
      EXPECT_EQ(mixed.substr(0, 1), "X");
      ASSERT_EQ(FolderEntries(Kept()).size(), 2u) << "a copy and its note";
      EXPECT_EQ(fs::status(Kept()).permissions() & fs::perms::all, fs::perms::owner_all)
          << "a folder of the user's alone";

      const std::string copy = Kept() + FolderEntries(Kept()).front();
      const std::vector<std::string> boxes = RunProgram(c.answer);
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].rfind("Save Cut Off|A save of\\r\\r" + fs::canonical(file).string() +
                                   "\\r\\rwas cut off",
                               0),
                0u)
          << boxes[0];
      EXPECT_NE(boxes[0].find(Kept() + ".qvkey-copy-"), std::string::npos) << boxes[0];
      EXPECT_EQ(boxes[0].substr(boxes[0].size() - 12), "|yesnocancel");
      const std::string expected = std::string(c.on_disk) == "old" ? old_text : mixed;
      EXPECT_EQ(ReadFile(file), expected);
      EXPECT_EQ(ReadFile(other_name), expected);
      EXPECT_EQ(FolderEntries(Sources()), (std::vector<std::string>{"other name.src", "prog.src"}));
      if (!c.copy_stays) {
        EXPECT_TRUE(FolderEntries(Kept()).empty());
        continue;
      }
      EXPECT_EQ(ReadFile(copy), old_text);
      // Kept: the next start asks again, once, whether the file is opened or not.
      EXPECT_EQ(RunProgram("cancel", {file}).size(), 1u);
      EXPECT_EQ(RunProgram("yes").size(), 1u);
      EXPECT_EQ(ReadFile(other_name), old_text);
      EXPECT_TRUE(FolderEntries(Kept()).empty());
    }
  }
  // Without a second name the save writes a new file: killed, it leaves the file as it was and
  // the new file half written, which the next save into the folder removes.
  for (const bool enhanced : {true, false}) {
    SCOPED_TRACE(EditorName(enhanced));
    fs::remove_all(Sources());
    const std::string file = File("prog.src", old_text);
    ASSERT_NO_FATAL_FAILURE(KillASave(enhanced, file));
    EXPECT_EQ(ReadFile(file), old_text);
    ASSERT_EQ(FolderEntries(Sources()).size(), 2u) << "the half written new file";
    EXPECT_TRUE(RunProgram("").empty());
    Start(enhanced, false);
    const std::string second = File("second.src");
    Open(second);
    Type("X");
    Save();
    EXPECT_TRUE(boxes_.Boxes().empty());
    EXPECT_EQ(FolderEntries(Sources()), (std::vector<std::string>{"prog.src", "second.src"}));
  }
}

// A file of the user's in a folder the user cannot write: either editor writes it over in
// place once its old text is safe in the user's own folder: the backup (told, once) or, without
// backups, a copy that goes again once the write is done. The test runs itself again as a user
// made for it; without the superuser it is skipped.
TEST_F(SaveSafetyTest, AFileInAFolderTheUserCannotWriteIsSavedInPlace) {
  if (const char* file = std::getenv("QV_SAVE_IN_READ_ONLY_FOLDER")) {
    setup_.kept_copies_folder = std::getenv("QV_KEPT");
    Start(std::string(std::getenv("QV_EDITOR")) == EditorName(true),
          std::string(std::getenv("QV_BACKUPS")) == "1");
    Open(file);
    Type("X");
    boxes_.Answer(platform::kAnswerOk);
    Save();
    const std::vector<std::string> captions = Captions();
    for (const auto& box : boxes_.Boxes()) std::fprintf(stderr, "%s\n", box.text.c_str());
    const std::string expected =
        std::getenv("QV_BACKUPS") == std::string("1") ? "Backup Kept Elsewhere" : "";
    Type("Y");
    Save();  // told once
    const bool told = expected.empty() ? captions.empty()
                                       : captions == std::vector<std::string>{expected} &&
                                             boxes_.Boxes()[0].text.find(std::getenv("QV_KEPT")) !=
                                                 std::string::npos;
    std::_Exit(told && boxes_.Boxes().size() == captions.size() && !Modified() ? 0 : 1);
  }
  const workbench::AnotherUser user;
  if (!user.Reason().empty()) GTEST_SKIP() << user.Reason();
  ASSERT_EQ(::chmod(folder_.Path().c_str(), 0755), 0);
  for (const bool enhanced : {true, false}) {
    for (const bool backups : {true, false}) {
      SCOPED_TRACE(std::string(EditorName(enhanced)) + (backups ? ", backups" : ""));
      fs::remove_all(Sources());
      const std::string file = File("theirs.src");
      ASSERT_EQ(::chown(file.c_str(), user.Uid(), user.Gid()), 0);
      ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
      ASSERT_EQ(::chmod(Sources().c_str(), 0755), 0);
      const std::string kept = folder_.Path() + "kept/";
      fs::remove_all(kept);
      fs::create_directory(kept);
      ASSERT_EQ(::chown(kept.c_str(), user.Uid(), user.Gid()), 0);
      EXPECT_EQ(user.RunTest("SaveSafetyTest.AFileInAFolderTheUserCannotWriteIsSavedInPlace",
                             "QT_QPA_PLATFORM=offscreen QV_SAVE_IN_READ_ONLY_FOLDER=" +
                                 workbench::AnotherUser::Quoted(file) +
                                 " QV_KEPT=" + workbench::AnotherUser::Quoted(kept) +
                                 " QV_EDITOR=" + EditorName(enhanced) +
                                 " QV_BACKUPS=" + (backups ? "1" : "0")),
                0);
      EXPECT_EQ(ReadFile(file), "XY\tNOP\r\n");
      EXPECT_EQ(FolderEntries(Sources()), std::vector<std::string>{"theirs.src"});
      const std::vector<std::string> kept_files = FolderEntries(kept);
      if (!backups) {
        EXPECT_TRUE(kept_files.empty());
        continue;
      }
      ASSERT_EQ(kept_files.size(), 1u);
      EXPECT_EQ(kept_files[0].rfind("theirs.src~", 0), 0u);
      EXPECT_EQ(kept_files[0].substr(kept_files[0].size() - 4), ".bak");
      EXPECT_EQ(ReadFile(kept + kept_files[0]), "X\tNOP\r\n") << "the text before the last save";
    }
  }
}

}  // namespace
