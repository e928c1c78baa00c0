// Undo and redo: grouping, breaks, limits and their exceptions.

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "test_support.h"

namespace scrivlet {
namespace {

using testing::Load;
using testing::Type;

class UndoTest : public ::testing::Test {
 protected:
  TScrivlet s_;
  void SetUp() override { Load(s_, "0123456789"); }
  void Caret(int32_t at) { s_.SetSelStart(at); }
};

TEST_F(UndoTest, TypingARunOfCharactersIsOneRecord) {
  Caret(3);
  Type(s_, "abc");
  EXPECT_EQ(s_.UndoList().size(), 1u);
  s_.Undo();
  EXPECT_EQ(s_.Text(), "0123456789");
  EXPECT_FALSE(s_.CanUndo());
}

TEST_F(UndoTest, MovingTheCaretByProgramEndsTheRecord) {
  Caret(3);
  Type(s_, "ab");
  Caret(0);
  Caret(5);
  Type(s_, "c");
  s_.Undo();
  EXPECT_EQ(s_.Text(), "012ab3456789");
  s_.Undo();
  EXPECT_EQ(s_.Text(), "0123456789");
}

TEST_F(UndoTest, DeletingASelectionThenTypingMakesTwoRecords) {
  s_.Select(6, 2);
  s_.InsertTextBuf({});
  Type(s_, "xy");
  EXPECT_EQ(s_.Text(), "01xy6789");
  EXPECT_EQ(s_.UndoList().size(), 2u);
  s_.Undo();
  EXPECT_EQ(s_.Text(), "016789");
  s_.Undo();
  EXPECT_EQ(s_.Text(), "0123456789");
}

TEST_F(UndoTest, ARecordHoldsStartEndGroupAndTheRemovedText) {
  s_.Select(4, 1);
  s_.InsertTextBuf("ab\r\ncd");
  ASSERT_EQ(s_.UndoList().size(), 1u);
  const TUndoRecord& r = s_.UndoList()[0];
  EXPECT_EQ(r.Start, 1);
  EXPECT_EQ(r.End, 7);
  EXPECT_EQ(r.Group, 0);
  EXPECT_EQ(r.Replaced, "123");
  EXPECT_EQ(r.Size(), 3 + 13);
  EXPECT_EQ(s_.UndoBytes(), 16);
}

TEST_F(UndoTest, UndoThenRedoRestoresTheChangeAndRedoIsSpentAgain) {
  s_.Select(8, 2);
  s_.InsertTextBuf("X\r\nY");
  const std::string after = s_.Text();
  s_.Undo();
  EXPECT_TRUE(s_.CanRedo());
  s_.Redo();
  EXPECT_EQ(s_.Text(), after);
  EXPECT_FALSE(s_.CanRedo());
  EXPECT_TRUE(s_.CanUndo());
  s_.SelfTest();
}

TEST_F(UndoTest, ANewChangeAfterUndoDiscardsTheRedoRecords) {
  Caret(0);
  Type(s_, "a");
  Caret(5);
  Type(s_, "b");
  s_.Undo();
  EXPECT_TRUE(s_.CanRedo());
  Caret(1);
  Type(s_, "c");
  EXPECT_FALSE(s_.CanRedo());
  EXPECT_EQ(s_.UndoList().size(), 2u);
}

TEST_F(UndoTest, ChangesInsideOneUpdateBracketUndoTogether) {
  s_.BeginUpdate();
  s_.Select(1, 0);
  s_.InsertTextBuf("A");
  s_.Select(6, 5);
  s_.InsertTextBuf("B");
  s_.EndUpdate();
  Caret(9);
  Type(s_, "C");
  EXPECT_EQ(s_.Text(), "A1234B678C9");
  s_.Undo();
  EXPECT_EQ(s_.Text(), "A1234B6789") << "the change without an update stands alone";
  s_.Undo();
  EXPECT_EQ(s_.Text(), "0123456789") << "both changes of the bracket at once";
  EXPECT_FALSE(s_.CanUndo());
  s_.Redo();
  EXPECT_EQ(s_.Text(), "A1234B6789") << "and redone together";
}

// A bracket is what one command does: two brackets one after the other are two steps, and
// the brackets a command opens inside its own belong to its step.
TEST_F(UndoTest, EachOutermostBracketIsAStepOfItsOwnWithTheBracketsInsideIt) {
  auto bracketed = [&](int depth, int32_t at, const char* text) {
    for (int d = 0; d < depth; ++d) s_.BeginUpdate();
    s_.SetSelStart(at);
    s_.InsertTextBuf(text);
    for (int d = 0; d < depth; ++d) s_.EndUpdate();
  };
  bracketed(1, 0, "a");
  bracketed(1, 5, "b");
  s_.BeginUpdate();
  bracketed(0, 9, "c");
  bracketed(1, 0, "d");
  bracketed(2, 3, "e");
  s_.EndUpdate();
  ASSERT_EQ(s_.Text(), "da0e123b456c789");
  s_.Undo();
  EXPECT_EQ(s_.Text(), "a0123b456789") << "the three changes of one bracket, at every depth";
  s_.Undo();
  EXPECT_EQ(s_.Text(), "a0123456789");
  s_.Undo();
  EXPECT_EQ(s_.Text(), "0123456789");
  EXPECT_FALSE(s_.CanUndo());
  s_.Redo();
  s_.Redo();
  EXPECT_EQ(s_.Text(), "a0123b456789");
  s_.Redo();
  EXPECT_EQ(s_.Text(), "da0e123b456c789");
}

// What a window shows when the change is told: after the step has been taken.
TEST_F(UndoTest, CanUndoAndCanRedoAreRightWhenAnUndoOrRedoTellsItsChange) {
  Caret(0);
  Type(s_, "a");
  Caret(5);
  Type(s_, "b");
  std::vector<std::pair<bool, bool>> told;
  s_.OnChange = [&](TScrivlet& m) { told.emplace_back(m.CanUndo(), m.CanRedo()); };
  s_.Undo();
  s_.Undo();
  s_.Redo();
  const std::vector<std::pair<bool, bool>> expected = {{true, true}, {false, true}, {true, true}};
  EXPECT_EQ(told, expected);
}

TEST_F(UndoTest, UndoMaxLevelZeroRecordsNothing) {
  s_.SetUndoMaxLevel(0);
  Caret(0);
  Type(s_, "abc");
  EXPECT_FALSE(s_.CanUndo());
  EXPECT_TRUE(s_.UndoList().empty());
}

TEST_F(UndoTest, UndoMaxLevelKeepsTheNewestRecords) {
  s_.SetUndoMaxLevel(2);
  for (int32_t i = 0; i < 5; ++i) {
    Caret(0);
    Type(s_, std::string(1, static_cast<char>('a' + i)));
  }
  // Before an append, the list is cut to the limit: at most limit + 1 records remain.
  EXPECT_EQ(s_.UndoLevel(), 3);
  s_.SetUndoMaxLevel(1);
  EXPECT_EQ(s_.UndoLevel(), 1);
  s_.Undo();
  EXPECT_EQ(s_.Text(), "dcba0123456789");
  EXPECT_FALSE(s_.CanUndo());
}

TEST_F(UndoTest, LoweringUndoMaxLevelFreesRedoRecordsFromTheNewest) {
  for (int32_t i = 0; i < 4; ++i) {
    Caret(0);
    Type(s_, "x");
  }
  s_.Undo();
  s_.Undo();  // level 2 of 4
  s_.SetUndoMaxLevel(3);
  EXPECT_EQ(s_.UndoList().size(), 3u);
  EXPECT_EQ(s_.UndoLevel(), 2);
  s_.SetUndoMaxLevel(-1);  // stored without trimming
  EXPECT_EQ(s_.GetUndoMaxLevel(), -1);
  EXPECT_EQ(s_.UndoList().size(), 3u);
}

TEST_F(UndoTest, UndoMaxLevelAboveTwoToTheTwentySeventhIsRefused) {
  s_.SetUndoMaxLevel(134217727);
  try {
    s_.SetUndoMaxLevel(134217728);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "Undo set too high");
  }
  EXPECT_EQ(s_.GetUndoMaxLevel(), 134217727);
}

// The limits drop older steps, whole, and never the newest: the last change can always be
// undone, however large. The history tells how many steps it holds and whether it lost some.
TEST_F(UndoTest, TheLimitsDropOlderStepsWholeAndNeverTheNewest) {
  s_.SetUndoMaxSpace(10);
  s_.Select(2, 0);
  s_.InsertTextBuf("x");  // 2 removed bytes: 15 bytes, above the limit
  EXPECT_TRUE(s_.CanUndo());
  EXPECT_EQ(s_.UndoSteps(), 1);
  EXPECT_FALSE(s_.UndoStepsDropped());
  s_.Select(3, 2);
  s_.InsertTextBuf("y");
  EXPECT_EQ(s_.UndoSteps(), 1) << "the older step made room";
  EXPECT_TRUE(s_.UndoStepsDropped());
  s_.Undo();
  EXPECT_EQ(s_.Text(), "x23456789");
  EXPECT_FALSE(s_.CanUndo());
  s_.SelfTest();

  Load(s_, "0123456789");
  EXPECT_FALSE(s_.UndoStepsDropped()) << "a load starts a new history";
  s_.SetUndoMaxSpace(0);
  s_.SetUndoMaxLevel(2);
  s_.SetSelStart(0);
  Type(s_, "a");
  {
    TUpdateGuard update(s_);  // one step of four records, more than the level allows
    for (int32_t at : {2, 4, 6, 8}) {
      s_.SetSelStart(at);
      s_.InsertTextBuf("-");
    }
  }
  ASSERT_EQ(s_.Text(), "a0-1-2-3-456789");
  EXPECT_EQ(s_.UndoSteps(), 1) << "the first step made room for the bracket's four records";
  s_.SetSelStart(0);
  Type(s_, "b");
  s_.SetSelStart(0);
  Type(s_, "c");
  EXPECT_EQ(s_.UndoSteps(), 2) << "the bracket's four records went at once";
  EXPECT_EQ(s_.UndoLevel(), 2);
  s_.Undo();
  s_.Undo();
  EXPECT_EQ(s_.Text(), "a0-1-2-3-456789");
  EXPECT_FALSE(s_.CanUndo());

  s_.SetUndoMaxLevel(65536);
  {
    TUpdateGuard update(s_);
    for (int32_t at : {1, 3}) {
      s_.SetSelStart(at);
      s_.InsertTextBuf("+");
    }
  }
  s_.SetUndoMaxSpace(1);
  s_.SetUndoMaxLevel(1);
  EXPECT_EQ(s_.UndoLevel(), 2) << "the setters keep the newest step too";
  s_.Undo();
  EXPECT_EQ(s_.Text(), "a0-1-2-3-456789");
  s_.SelfTest();
}

TEST_F(UndoTest, UndoMaxSpaceFreesTheOldestRecordsFirst) {
  s_.SetUndoMaxSpace(40);
  for (int32_t i = 0; i < 4; ++i) {
    s_.Select(1, 0);
    s_.InsertTextBuf("ab");  // 1 removed byte: 14 bytes each
  }
  EXPECT_EQ(s_.UndoLevel(), 2);
  EXPECT_EQ(s_.UndoBytes(), 28);
  s_.SetUndoMaxSpace(20);
  EXPECT_EQ(s_.UndoLevel(), 1);
  EXPECT_EQ(s_.UndoBytes(), 14);
}

TEST_F(UndoTest, UndoMaxSpaceFreesRedoRecordsBeforeUndoRecords) {
  for (int32_t i = 0; i < 3; ++i) {
    s_.Select(1, 0);
    s_.InsertTextBuf("ab");
  }
  s_.Undo();  // the newest (now holding "ab": 15 bytes) becomes a redo record
  s_.SetUndoMaxSpace(30);
  EXPECT_FALSE(s_.CanRedo());
  EXPECT_EQ(s_.UndoLevel(), 2);
}

TEST_F(UndoTest, ClearUndoEmptiesTheList) {
  Caret(0);
  Type(s_, "abc");
  s_.ClearUndo();
  EXPECT_FALSE(s_.CanUndo());
  EXPECT_EQ(s_.UndoBytes(), 0);
}

TEST_F(UndoTest, LoadingClearsTheListAndRecordsNothing) {
  Caret(0);
  Type(s_, "abc");
  Load(s_, "new");
  EXPECT_FALSE(s_.CanUndo());
}

TEST_F(UndoTest, NothingIsRecordedInTheDesignerOrWhileTheFormIsRead) {
  s_.Designing = true;
  Caret(0);
  Type(s_, "a");
  s_.Designing = false;
  s_.Loading = true;
  Type(s_, "b");
  EXPECT_FALSE(s_.CanUndo());
}

TEST_F(UndoTest, AFailedInsertionLeavesNoHalfMadeRecord) {
  Caret(0);
  Type(s_, "ab");
  s_.SetSelStart(5);
  s_.SetSelLength(2);
  s_.OnBeforeChange = [](TScrivlet&, std::string&) {};
  // A text that the table cannot take: the offsets would leave the 32-bit range.
  TParagraphsListTestAccess::SetCharCount(s_.Table, 0x7FFFFFF0);
  EXPECT_THROW(s_.InsertTextBuf(std::string(40, 'z')), EScrivletError);
  TParagraphsListTestAccess::SetCharCount(s_.Table, 12);
  EXPECT_EQ(s_.UndoList().size(), 1u);
  EXPECT_EQ(s_.UndoLevel(), 1);
  EXPECT_EQ(s_.UndoBytes(), 13);
  s_.Undo();
  EXPECT_EQ(s_.Text(), "0123456789") << "Undo restores only what was removed";
  s_.SelfTest();
}

TEST_F(UndoTest, SetTextBufIsUndoable) {
  s_.SetTextBuf("replaced");
  EXPECT_EQ(s_.Text(), "replaced");
  EXPECT_EQ(s_.SelLower(), 0);
  s_.Undo();
  EXPECT_EQ(s_.Text(), "0123456789");
  s_.ClearText();
  EXPECT_EQ(s_.CharCount(), 0);
}

// An undo whose update fails to end leaves the control recording: the next change is undone
// on its own.
TEST_F(UndoTest, AnUndoWhoseUpdateFailsToEndLeavesLaterChangesRecorded) {
  struct FailingRefresh : TScrivletEngine {
    void RefreshChanged() override { throw std::runtime_error("refresh failed"); }
  };
  Caret(3);
  Type(s_, "abc");
  TScrivletEngine* const layout = s_.Engine;
  FailingRefresh engine;
  s_.Engine = &engine;
  EXPECT_THROW(s_.Undo(), std::runtime_error);
  s_.Engine = layout;
  EXPECT_EQ(s_.Text(), "0123456789");
  const int32_t level = s_.UndoLevel();
  Caret(0);
  Type(s_, "x");
  EXPECT_EQ(s_.UndoLevel(), level + 1);
  s_.Undo();
  EXPECT_EQ(s_.Text(), "0123456789");
}

}  // namespace
}  // namespace scrivlet
