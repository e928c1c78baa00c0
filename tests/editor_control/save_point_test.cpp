// Modified against the save point: the text differs from the last load or save exactly when
// Modified is set, whichever way Undo and Redo walk the history.

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace scrivlet {
namespace {

using testing::Load;
using testing::Type;

class SavePointTest : public ::testing::Test {
 protected:
  TScrivlet s_;
  std::string saved_;

  void SetUp() override {
    Load(s_, "abc");
    s_.SetModified(false);
    saved_ = s_.Text();
  }
  // Moving the caret by program breaks the record, so only when it is not at the end.
  void AtEnd() {
    if (s_.GetSelStart() != s_.CharCount() || s_.GetSelLength() != 0)
      s_.SetSelStart(s_.CharCount());
  }
  void Save() {
    s_.SetModified(false);
    saved_ = s_.Text();
  }
  void Backspace() {
    s_.Select(s_.CharCount() - 1, s_.CharCount());
    s_.InsertTextBuf({});
  }
  // t types a character at the end (a run of them is one record), b moves the caret by
  // program (the next change is a record of its own), g is a Return and a comment typed
  // inside one update bracket, d deletes the last character, u undoes, r redoes, s saves.
  void Run(const std::string& steps) {
    for (char step : steps) {
      switch (step) {
        case 't':
          AtEnd();
          Type(s_, "x");
          break;
        case 'b':
          s_.SetSelStart(0);
          s_.SetSelStart(s_.CharCount());
          break;
        case 'g':
          AtEnd();
          s_.BeginUpdate();
          s_.InsertTextBuf("\r\n");
          Type(s_, "; typed");
          s_.EndUpdate();
          break;
        case 'd': Backspace(); break;
        case 'u': s_.Undo(); break;
        case 'r': s_.Redo(); break;
        case 's': Save(); break;
        default: FAIL() << "no step " << step;
      }
    }
  }
};

TEST_F(SavePointTest, ModifiedWhereverTheHistoryStandsAwayFromTheSavePoint) {
  struct Case {
    const char* steps;
    bool modified;
  };
  // A change that happens to restore the text ("td") is still a change: the history, not a
  // comparison of texts, says what differs from the file.
  const Case cases[] = {
      {"", false},        {"t", true},      {"tu", false},      {"tur", true},     {"turu", false},
      {"tt", true},       {"ttu", false},   {"ts", false},      {"tst", true},     {"tstu", false},
      {"tsu", true},      {"tsur", false},  {"tstuu", true},    {"tstuur", false}, {"tusr", true},
      {"tusru", false},   {"tut", true},    {"tsutu", true},    {"tbtsuut", true}, {"g", true},
      {"gu", false},      {"gur", true},    {"gurur", true},    {"gs", false},     {"gsu", true},
      {"gsur", false},    {"gsg", true},    {"gsgu", false},    {"tbt", true},     {"tbtu", true},
      {"tbtuu", false},   {"tbtsu", true},  {"tbtsur", false},  {"tbtus", false},  {"tbtusr", true},
      {"tbtusru", false}, {"tbtusu", true}, {"tbtusur", false}, {"td", true},      {"tdu", true},
      {"tduu", false},    {"tduur", true},  {"tsd", true},      {"tsdu", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("steps \"") + c.steps + "\"");
    SetUp();
    Run(c.steps);
    EXPECT_EQ(s_.Modified(), c.modified);
    s_.SelfTest();
    if (!c.modified) {
      EXPECT_EQ(s_.Text(), saved_);
    }
  }
}

// Two update brackets of one depth undo together, but not across a save between them: Undo
// stops at the text that was saved.
TEST_F(SavePointTest, UndoOfAGroupStopsAtTheSavePoint) {
  Run("gsg");
  Run("u");
  EXPECT_EQ(s_.Text(), "abc\r\n; typed");
  Run("u");
  EXPECT_EQ(s_.Text(), "abc");
  Run("rr");
  EXPECT_EQ(s_.Text(), "abc\r\n; typed\r\n; typed");
  EXPECT_TRUE(s_.Modified());
}

// Where the history can no longer lead back to the saved text, only a save clears Modified,
// even when the text reads as saved again.
TEST_F(SavePointTest, AHistoryThatLostTheSavePointStaysModifiedUntilSaved) {
  struct Case {
    const char* name;
    int32_t max_level;
    int32_t max_space;
    const char* steps;
  };
  const Case cases[] = {
      {"the oldest record dropped by UndoMaxLevel", 1, 4194304, "tdtd"},
      {"the oldest record dropped by UndoMaxLevel, undone and redone", 1, 4194304, "tdtdur"},
      {"nothing recorded with UndoMaxLevel 0", 0, 4194304, "td"},
      {"every record too big for UndoMaxSpace", 65536, 10, "td"},
      {"redo records holding the save point freed by a change", 65536, 4194304, "tsut"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    s_.ClearUndo();
    s_.SetUndoMaxLevel(c.max_level);
    s_.SetUndoMaxSpace(c.max_space);
    Run(c.steps);
    EXPECT_TRUE(s_.Modified());
    s_.SelfTest();
    Save();
    EXPECT_FALSE(s_.Modified());
    Run("t");
    EXPECT_TRUE(s_.Modified());
    s_.SetUndoMaxLevel(65536);
    s_.SetUndoMaxSpace(4194304);
  }
}

TEST_F(SavePointTest, LoweringUndoMaxLevelBelowTheSavePointLosesIt) {
  Run("tsbtbd");
  s_.SetUndoMaxLevel(1);
  EXPECT_EQ(s_.Text(), saved_);
  EXPECT_TRUE(s_.Modified());
  Run("u");
  EXPECT_TRUE(s_.Modified());
  Run("r");
  EXPECT_TRUE(s_.Modified());
}

TEST_F(SavePointTest, ClearingTheHistoryKeepsWhatModifiedWas) {
  Run("t");
  s_.ClearUndo();
  EXPECT_TRUE(s_.Modified());
  Save();
  s_.ClearUndo();
  EXPECT_FALSE(s_.Modified());
  Run("tu");
  EXPECT_FALSE(s_.Modified());
}

TEST_F(SavePointTest, SettingModifiedAgainKeepsTheSavePoint) {
  Run("t");
  s_.SetModified(true);  // as a caller that restores what it read
  Run("u");
  EXPECT_FALSE(s_.Modified());
  s_.SetModified(false);
  Run("r");
  EXPECT_TRUE(s_.Modified());
  Run("u");
  EXPECT_FALSE(s_.Modified());
}

}  // namespace
}  // namespace scrivlet
