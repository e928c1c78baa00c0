// Saves killed in the middle of their write, by a process of the test's own: what they leave,
// how a later run knows it, and what it may remove without asking.
#include "services/cut_off_saves.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "services/replace_file.h"
#include "temp_folder.h"

namespace workbench {
namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string Lines(const char* text, int count) {
  std::string lines;
  for (int line = 0; line < count; ++line) lines += text + std::to_string(line) + "\n";
  return lines;
}

// A process that saves `bytes` into `file` and is killed once half of them are written.
void KillASave(const std::string& file, const std::string& bytes, const std::string& copies) {
  const std::string paused = file + ".paused";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setenv(kPauseSaveVariable, paused.c_str(), 1);
    ReplaceOptions options;
    options.copies_folder = copies;
    std::string reason;
    (void)ReplaceFileContents(file, bytes, reason, options);
    ::_exit(3);
  }
  bool reached = false;
  for (int tenth = 0; tenth < 600 && !reached; ++tenth) {
    reached = fs::exists(paused);
    if (!reached) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  fs::remove(paused);
  ASSERT_TRUE(reached) << "the save never reached its write";
  ASSERT_TRUE(WIFSIGNALED(status));
}

class CutOffSavesTest : public ::testing::Test {
 protected:
  std::string Sources() const { return folder_.Path() + "sources/"; }
  std::string Copies() const { return folder_.Path() + "copies/"; }
  void SetUp() override { fs::create_directory(Sources()); }

  TempFolder folder_;
  const std::string old_text_ = Lines("\tNOP ; old line ", 3000);
  const std::string new_text_ = Lines("\tSLEEP ; new line ", 3000);
};

// A file with a second name is written in place: killed half way, both names hold part new,
// part old. The copy and its note name the file, wherever the copies are kept; the old text
// goes back into it, or the copy goes and the file stays as it is.
TEST_F(CutOffSavesTest, AKilledInPlaceSaveIsFoundByItsFileAndGivenBack) {
  for (const bool own_folder : {true, false}) {
    for (const bool restore : {true, false}) {
      SCOPED_TRACE(std::string(own_folder ? "copy beside the file" : "copy in the copies folder") +
                   (restore ? ", restored" : ", removed"));
      fs::remove_all(Sources());
      fs::remove_all(Copies());
      fs::create_directory(Sources());
      const std::string file = Sources() + "prog.src";
      const std::string other = Sources() + "other.src";
      Write(file, old_text_);
      ASSERT_EQ(::link(file.c_str(), other.c_str()), 0);
      const std::string copies = own_folder ? "" : Copies();
      ASSERT_NO_FATAL_FAILURE(KillASave(file, new_text_, copies));
      const std::string mixed = Read(other);
      EXPECT_NE(mixed, old_text_);
      EXPECT_EQ(mixed.substr(0, 7), "\tSLEEP ");

      // Found by either of the file's names; another file of the folder has none.
      const std::string unrelated = Sources() + "unrelated.src";
      Write(unrelated, "x");
      EXPECT_TRUE(CutOffSavesOf(unrelated, {Copies()}).empty());
      std::vector<CutOffSave> found = CutOffSavesOf(other, {Copies()});
      ASSERT_EQ(found.size(), 1u);
      EXPECT_EQ(found[0].file, fs::canonical(file).string());
      EXPECT_EQ(Read(found[0].copy), old_text_);
      EXPECT_EQ(FolderOf(found[0].copy) + "/", own_folder ? Sources() : Copies());
      if (restore) {
        std::string reason;
        ASSERT_TRUE(RestoreCutOffSave(found[0], reason)) << reason;
        EXPECT_EQ(Read(file), old_text_);
        EXPECT_EQ(Read(other), old_text_);
      } else {
        RemoveCutOffSave(found[0]);
        EXPECT_EQ(Read(file), mixed);
      }
      EXPECT_EQ(FolderEntries(Sources()),
                (std::vector<std::string>{"other.src", "prog.src", "unrelated.src"}));
      EXPECT_TRUE(FolderEntries(Copies()).empty());
      EXPECT_TRUE(CutOffSavesOf(file, {Copies()}).empty());
    }
  }
}

// A note whose file in the end holds either whole text is no cut-off save: it goes with its
// copy without a word. A copy whose note was not yet written is never needed, and goes too.
TEST_F(CutOffSavesTest, WhatAKilledSaveLeftGoesWhenNothingOfTheUsersIsOnlyThere) {
  struct Case {
    const char* what;
    bool whole_new;  // the file as another save left it: the whole new text, or the old
  };
  const Case cases[] = {{"the new text whole", true}, {"the old text whole", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Copies());
    const std::string file = Sources() + "prog.src";
    const std::string other = Sources() + "other.src";
    fs::remove(other);
    Write(file, old_text_);
    ASSERT_EQ(::link(file.c_str(), other.c_str()), 0);
    ASSERT_NO_FATAL_FAILURE(KillASave(file, new_text_, Copies()));
    ASSERT_EQ(FolderEntries(Copies()).size(), 2u);
    Write(file, c.whole_new ? new_text_ : old_text_);
    EXPECT_TRUE(FindCutOffSaves(Copies()).empty());
    EXPECT_TRUE(FolderEntries(Copies()).empty());
  }
  // The note of a cut-off save gone, its copy is no longer anybody's.
  Write(Sources() + "prog.src", old_text_);
  ASSERT_NO_FATAL_FAILURE(KillASave(Sources() + "prog.src", new_text_, Copies()));
  for (const std::string& entry : FolderEntries(Copies()))
    if (entry.ends_with(".note")) fs::remove(Copies() + entry);
  EXPECT_TRUE(FindCutOffSaves(Copies()).empty());
  EXPECT_TRUE(FolderEntries(Copies()).empty());
}

// A file with one name is saved through a new file: killed half way, the file keeps its old
// text, and the new file the save left half written goes at the next save into the folder;
// one that a running save writes stays.
TEST_F(CutOffSavesTest, AHalfWrittenNewFileOfAKilledSaveGoesAtTheNextSave) {
  const std::string file = Sources() + "prog.src";
  Write(file, old_text_);
  ASSERT_NO_FATAL_FAILURE(KillASave(file, new_text_, ""));
  EXPECT_EQ(Read(file), old_text_);
  std::vector<std::string> left = FolderEntries(Sources());
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].rfind(".qvkey-save-", 0), 0u);
  EXPECT_LT(Read(Sources() + left[0]).find('\0'), std::string::npos) << "cut off part way";

  // A save paused in its write by a process still running: its file stays.
  const std::string busy = Sources() + "busy.src";
  Write(busy, old_text_);
  const std::string paused = busy + ".paused";
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    ::setenv(kPauseSaveVariable, paused.c_str(), 1);
    std::string reason;
    ::_exit(ReplaceFileContents(busy, new_text_, reason) ? 0 : 1);
  }
  for (int tenth = 0; tenth < 600 && !fs::exists(paused); ++tenth)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::string reason;
  ASSERT_TRUE(ReplaceFileContents(Sources() + "second.src", "second", reason)) << reason;
  left = FolderEntries(Sources());
  EXPECT_EQ(std::count_if(left.begin(), left.end(),
                          [](const std::string& name) { return name.rfind(".qvkey-", 0) == 0; }),
            1)
      << "the running save's file only";
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
  fs::remove(paused);
  ASSERT_TRUE(ReplaceFileContents(Sources() + "second.src", "again", reason)) << reason;
  EXPECT_EQ(FolderEntries(Sources()),
            (std::vector<std::string>{"busy.src", "prog.src", "second.src"}));
}

}  // namespace
}  // namespace workbench
