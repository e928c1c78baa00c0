// The edit primitive: events, selection ends, navigator correction, automatic edits, hooks.

#include <gtest/gtest.h>

#include <vector>

#include "test_support.h"

namespace scrivlet {
namespace {

using testing::Load;
using testing::Type;

class EditPrimitiveTest : public ::testing::Test {
 protected:
  TScrivlet s_;
  std::vector<int> codes_;
  void SetUp() override {
    Load(s_, "abc\r\ndef\r\nghi");
    s_.ChangeListeners.push_back([this](TScrivlet&, int code) { codes_.push_back(code); });
  }
};

TEST_F(EditPrimitiveTest, TheBeforeChangeHandlerMayReplaceTheText) {
  s_.OnBeforeChange = [](TScrivlet&, std::string& text) { text = "<" + text + ">"; };
  s_.SetSelStart(1);
  s_.InsertTextBuf("x");
  EXPECT_EQ(s_.Text(), "a<x>bc\r\ndef\r\nghi");
  EXPECT_EQ(s_.SelLower(), 4) << "the caret after the inserted text";
  EXPECT_EQ(s_.GetSelLength(), 0);
  EXPECT_TRUE(s_.Modified());
}

TEST_F(EditPrimitiveTest, ListenersHearBeforeAndAfterAndChangeFiresOncePerRefresh) {
  int changes = 0;
  s_.OnChange = [&](TScrivlet&) { ++changes; };
  s_.BeginUpdate();
  s_.SetSelStart(0);
  s_.InsertTextBuf("1");
  s_.InsertTextBuf("2");
  EXPECT_EQ(changes, 0);
  s_.EndUpdate();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(codes_, (std::vector<int>{kChangeBefore, kChangeBefore, kChangeAfter, kCaretMoved}));
}

TEST_F(EditPrimitiveTest, AnEmptySelectionAndAnEmptyTextChangeNothing) {
  s_.SetSelStart(2);
  s_.InsertTextBuf({});
  EXPECT_FALSE(s_.Modified());
  EXPECT_FALSE(s_.CanUndo());
}

TEST_F(EditPrimitiveTest, TheZeroByteEndsTheText) {
  s_.SetSelStart(0);
  s_.InsertTextBuf(std::string_view("xy\0z", 4));
  EXPECT_EQ(s_.Text(), "xyabc\r\ndef\r\nghi");
}

TEST_F(EditPrimitiveTest, ASelectionEndBetweenCRAndLFGoesBackToTheParagraphEnd) {
  s_.Select(4, 1);  // "bc" and the CR; the LF would be left alone
  s_.InsertTextBuf("X");
  EXPECT_EQ(s_.Text(), "aX\r\ndef\r\nghi");
}

TEST_F(EditPrimitiveTest, NavigatorsBehindMoveInsideGoToTheStartOrWithStickToEndToTheEnd) {
  TScrivNavigator before(s_), inside(s_), sticky(s_), behind(s_), later(s_);
  before.SetOffset(1);
  inside.SetOffset(6);
  sticky.SetOffset(6);
  sticky.StickToEnd = true;
  behind.SetOffset(10);
  later.SetOffset(13);
  later.GetParaIndex();  // resolved in a paragraph behind the change
  s_.Select(8, 5);       // "def"
  s_.InsertTextBuf("12\r\n345");
  EXPECT_EQ(before.Offset(), 1);
  EXPECT_EQ(inside.Offset(), 5);
  EXPECT_EQ(sticky.Offset(), 12);
  EXPECT_EQ(behind.Offset(), 14);
  EXPECT_EQ(later.Offset(), 17);
  EXPECT_EQ(later.GetParaIndex(), 3);
  EXPECT_EQ(later.GetPosInPara(), 3);
  s_.SelfTest();
}

TEST_F(EditPrimitiveTest, AFreeOnDeleteNavigatorDiesWithTheTextUnderIt) {
  auto* mark = new TScrivNavigator(s_);
  mark->FreeOnDelete = true;
  mark->SetOffset(6);
  bool freed = false;
  mark->OnFree = [&](TScrivNavigator&) { freed = true; };
  auto* edge = new TScrivNavigator(s_);
  edge->FreeOnDelete = true;
  edge->SetOffset(5);  // at the start of the removed text: it lives
  s_.Select(8, 5);
  s_.InsertTextBuf({});
  EXPECT_TRUE(freed);
  EXPECT_EQ(edge->Offset(), 5);
  delete edge;
  s_.SelfTest();
}

TEST_F(EditPrimitiveTest, RemovedTogglesComeBackSoTheTextBehindKeepsItsStyle) {
  s_.SetStaticFormat(true);
  Load(s_,
       "a\x02"
       "bc\x02"
       "d");
  s_.Select(3, 1);  // the bold toggle and b
  s_.InsertTextBuf("X");
  EXPECT_EQ(s_.Text(),
            "aX\x02"
            "c\x02"
            "d");
}

TEST_F(EditPrimitiveTest, AnEmptyRunLeftByAnEditIsDropped) {
  s_.SetStaticFormat(true);
  Load(s_,
       "a\x02"
       "b\x02"
       "c");
  s_.Select(3, 2);  // b: the toggles now enclose nothing
  s_.InsertTextBuf({});
  EXPECT_EQ(s_.Text(), "ac");
  s_.DropEmptyStyleRuns = false;
  Load(s_,
       "a\x02"
       "b\x02"
       "c");
  s_.Select(3, 2);
  s_.InsertTextBuf({});
  EXPECT_EQ(s_.Text(),
            "a\x02\x02"
            "c");
}

TEST_F(EditPrimitiveTest, UndoRestoresExactlyTheRecordedTextWithStaticFormat) {
  s_.SetStaticFormat(true);
  Load(s_,
       "a\x02"
       "b\x02"
       "c");
  s_.Select(3, 2);
  s_.InsertTextBuf({});
  ASSERT_EQ(s_.Text(), "ac");
  while (s_.CanUndo()) s_.Undo();
  EXPECT_EQ(s_.Text(),
            "a\x02"
            "b\x02"
            "c");
  while (s_.CanRedo()) s_.Redo();
  EXPECT_EQ(s_.Text(), "ac");
  s_.SelfTest();
}

TEST_F(EditPrimitiveTest, ABreakBehindBlanksTakesThemIntoTheRecordWhenTheyAreDiscarded) {
  // Switching the option on drops trailing blanks, so they are typed afterwards.
  Load(s_, "\r\nz");
  s_.SetOptions(s_.GetOptions() | zkoDiscardTrailingSpaces);
  s_.InsertTextBuf("ab   ");
  ASSERT_EQ(s_.Text(), "ab   \r\nz");
  s_.ClearUndo();
  s_.SetSelStart(5);
  s_.InsertTextBuf("\r\n");
  EXPECT_EQ(s_.Text(), "ab\r\n\r\nz");
  ASSERT_EQ(s_.UndoList().size(), 1u);
  EXPECT_EQ(s_.UndoList()[0].Start, 2);
  EXPECT_EQ(s_.UndoList()[0].Replaced, "   ");
  s_.Undo();
  EXPECT_EQ(s_.Text(), "ab   \r\nz");
  s_.SelfTest();
}

TEST_F(EditPrimitiveTest, AColumnBlockIsDeletedLineByLineBeforeTheInsertion) {
  s_.SetTabStops(4);
  Load(s_, "abcdef\r\n\tgh\r\nxy");
  s_.Select(11, 2);  // from paragraph 0 to paragraph 2
  s_.SetColumnBlock(2, 5);
  s_.InsertTextBuf({});
  EXPECT_EQ(s_.Text(), "abf\r\n\th\r\nxy") << "columns 2..5: cde; the tab spans 0..4, so g";
  EXPECT_FALSE(s_.BlockMode());
  s_.Undo();
  EXPECT_EQ(s_.Text(), "abcdef\r\n\tgh\r\nxy") << "one bracket, one undo";
}

TEST_F(EditPrimitiveTest, PendingSpacesAndTheRememberedColumnAreDropped) {
  s_.SetSelStart(1);
  s_.SetPendingSpaces("  ");
  s_.SetDesiredX(40);
  s_.InsertTextBuf("x");
  EXPECT_TRUE(s_.PendingSpaces().empty());
  EXPECT_EQ(s_.DesiredX(), TScrivlet::kNoDesiredX);
}

class RecordingEngine : public TScrivletEngine {
 public:
  int repairs = 0, sections = 0, keywords = 0, refreshes = 0;
  void RepairRuns(TScrivNavigator&, TScrivNavigator&, bool) override { ++repairs; }
  void ScanSections(TScrivNavigator&, TScrivNavigator&) override { ++sections; }
  void ScanKeywords(TScrivNavigator&, TScrivNavigator&) override { ++keywords; }
  void RefreshChanged() override { ++refreshes; }
};

class RecordingHighlighter : public TScrivHighlighter {
 public:
  int before = 0;
  bool BeforeSections(TScrivNavigator&, TScrivNavigator&, int32_t, int32_t) override {
    ++before;
    return false;
  }
};

TEST_F(EditPrimitiveTest, TheChangedRangeIsReHighlightedThroughTheHooks) {
  RecordingEngine engine;
  RecordingHighlighter highlighter;
  s_.Engine = &engine;
  s_.SetHighlighter(&highlighter);
  std::vector<std::pair<int32_t, int32_t>> parsed;
  s_.OnParse = [&](TScrivlet&, int32_t a, int32_t b) { parsed.emplace_back(a, b); };
  s_.Table.Items(1).Flags |= kScanFlags;
  s_.Select(7, 6);
  s_.InsertTextBuf("XY");
  EXPECT_EQ(parsed, (std::vector<std::pair<int32_t, int32_t>>{{6, 8}}));
  EXPECT_EQ(engine.repairs, 1);
  EXPECT_EQ(engine.sections, 1);
  EXPECT_EQ(engine.keywords, 1);
  EXPECT_EQ(highlighter.before, 1);
  EXPECT_EQ(engine.refreshes, 1);
  EXPECT_EQ(s_.Table.Items(1).Flags & kScanFlags, kScanFlags);

  // While an update is open the paragraph is left to be scanned later.
  s_.BeginUpdate();
  s_.InsertTextBuf("Z");
  EXPECT_EQ(engine.sections, 1);
  EXPECT_EQ(s_.Table.Items(1).Flags & kScanFlags, 0);
  s_.EndUpdate();
  s_.Engine = nullptr;
}

TEST_F(EditPrimitiveTest, AStyleAppliedByAProgramIsNotReHighlighted) {
  std::vector<std::pair<int32_t, int32_t>> parsed;
  s_.OnParse = [&](TScrivlet&, int32_t a, int32_t b) { parsed.emplace_back(a, b); };
  TStyleRun run;
  run.RunFlags = kRunHasAttributes | kStyleBold;  // attributes, not made by a key
  TScrivNavigator at(s_);
  at.SetOffset(5);
  at.InsertRun(run);
  s_.SetSelStart(6);
  s_.InsertTextBuf("q");
  EXPECT_TRUE(parsed.empty());
  run.RunFlags |= kRunByKey;
  s_.Table.Items(1).Ext->Runs[0] = run;
  s_.InsertTextBuf("r");
  EXPECT_EQ(parsed.size(), 1u);
}

TEST_F(EditPrimitiveTest, AHighlighterDetachesFromItsControlsWhenDestroyed) {
  TScrivlet other;
  {
    TScrivHighlighter h;
    s_.SetHighlighter(&h);
    other.SetHighlighter(&h);
    EXPECT_EQ(h.Controls().size(), 2u);
  }
  EXPECT_EQ(s_.GetHighlighter(), nullptr);
  EXPECT_EQ(other.GetHighlighter(), nullptr);
}

}  // namespace
}  // namespace scrivlet
