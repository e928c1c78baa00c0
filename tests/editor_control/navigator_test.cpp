// TScrivNavigator: conversions, caches and moves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace scrivlet {
namespace {

using testing::FixedWidthMeasurer;
using testing::Load;

// Lays a paragraph out in lines of `width` characters, as a stand-in for the layout engine.
void WrapEvery(TScrivlet& s, int32_t para, int32_t width) {
  const int32_t len = para::Length(s.Table.Items(para));
  std::vector<TLineRecord> lines;
  for (int32_t start = 0; start < len || lines.empty(); start += width) {
    TLineRecord r;
    r.Start = start;
    r.End = r.TrailingStart = std::min(len, start + width);
    lines.push_back(r);
  }
  s.Table.SetParagraphLines(para, lines);
}

class NavigatorTest : public ::testing::Test {
 protected:
  TScrivlet s_;
  FixedWidthMeasurer measurer_{7, 12};
  TScrivNavigator nav_{s_};
  void SetUp() override { s_.SetMeasurer(&measurer_); }
};

TEST_F(NavigatorTest, OffsetsCountTwoPerBreakAndReadBackAsCRLF) {
  Load(s_, "ab\nc");
  struct Row {
    int32_t offset, para, pos;
    uint8_t ch;
  };
  const Row rows[] = {
      {0, 0, 0, 'a'}, {1, 0, 1, 'b'}, {2, 0, 2, 13}, {3, 0, 3, 10}, {4, 1, 0, 'c'}, {5, 1, 1, 0},
  };
  for (const Row& r : rows) {
    nav_.SetOffset(r.offset);
    EXPECT_EQ(nav_.GetParaIndex(), r.para) << r.offset;
    EXPECT_EQ(nav_.GetPosInPara(), r.pos) << r.offset;
    EXPECT_EQ(nav_.CharAt(), r.ch) << r.offset;
  }
  EXPECT_EQ(s_.CharCount(), 5);
}

TEST_F(NavigatorTest, ResolvesLazilyAndKeepsItsParagraphOnMovesInsideIt) {
  Load(s_, "hello\r\nworld");
  nav_.SetOffset(8);
  EXPECT_FALSE(nav_.Resolved());
  EXPECT_EQ(nav_.GetParaIndex(), 1);
  nav_.SetOffset(10);
  EXPECT_TRUE(nav_.Resolved()) << "same paragraph";
  EXPECT_EQ(nav_.GetPosInPara(), 3);
  nav_.SetOffset(2);
  EXPECT_FALSE(nav_.Resolved()) << "another paragraph";
}

TEST_F(NavigatorTest, ForwardMovesCarryTheRunAndLineCachesBackwardMovesDropThem) {
  Load(s_, std::string(30, 'x'));
  WrapEvery(s_, 0, 10);
  TParagraph& p = s_.Table.Items(0);
  TStyleRun run;
  run.Offset = 5;
  para::MutableRuns(p).push_back(run);
  run.Offset = 15;
  para::MutableRuns(p).push_back(run);
  nav_.SetOffset(0);
  EXPECT_EQ(nav_.GetRunIndex(), 0);
  EXPECT_EQ(nav_.GetLineInPara(), 0);
  nav_.SetOffset(16);
  EXPECT_EQ(nav_.CachedRunIndex(), 2);
  EXPECT_EQ(nav_.CachedLineInPara(), 1);
  nav_.SetOffset(4);
  EXPECT_EQ(nav_.CachedRunIndex(), -1);
  EXPECT_EQ(nav_.CachedLineInPara(), -1);
  EXPECT_EQ(nav_.GetRunIndex(), 0);
  s_.SelfTest();
}

TEST_F(NavigatorTest, CopyTextWritesCRLFForEveryBreakWhateverTheFileUsed) {
  Load(s_, "ab\rcd\nef");
  nav_.SetOffset(1);
  EXPECT_EQ(nav_.CopyText(100), "b\r\ncd\r\nef");
  nav_.SetOffset(3);
  EXPECT_EQ(nav_.CopyText(3), "\ncd");
}

TEST_F(NavigatorTest, ParagraphAndPositionMovesClamp) {
  Load(s_, "abc\r\nde\r\nf");
  nav_.SetParaIndex(1);
  EXPECT_EQ(nav_.Offset(), 5);
  nav_.SetPosInPara(10);
  EXPECT_EQ(nav_.Offset(), 7);
  nav_.SetParaIndex(99);
  EXPECT_EQ(nav_.GetParaIndex(), 2);
}

TEST_F(NavigatorTest, DisplayLinesFollowTheLineRecordsWithWordWrap) {
  Load(s_, "0123456789abcdefghij\r\nxy");
  WrapEvery(s_, 0, 8);  // lines 0..2 in paragraph 0, line 3 in paragraph 1
  EXPECT_EQ(s_.Table.LineCount(), 4);
  s_.SelfTest();
  nav_.SetOffset(9);
  EXPECT_EQ(nav_.GetDisplayLine(), 1);
  EXPECT_EQ(nav_.ColumnInLine(), 1);
  EXPECT_EQ(nav_.LineText(), "89abcdef");
  nav_.SetDisplayLine(2);
  EXPECT_EQ(nav_.Offset(), 16);
  nav_.SetColumnInLine(99);
  EXPECT_EQ(nav_.Offset(), 20) << "clamped to the line's end";
  EXPECT_EQ(nav_.GetDisplayLine(), 2) << "the end of a line stays on it";
  nav_.SetDisplayLine(3);
  EXPECT_EQ(nav_.Offset(), 22);
  nav_.SetDisplayLine(50);
  EXPECT_EQ(nav_.GetDisplayLine(), 3) << "beyond the last line goes to the last line";
  s_.SelfTest();
}

TEST_F(NavigatorTest, WithoutWordWrapADisplayLineIsAParagraph) {
  s_.SetWordWrap(false);
  Load(s_, "a\r\nb\r\nc");
  nav_.SetDisplayLine(1);
  EXPECT_EQ(nav_.Offset(), 3);
  EXPECT_EQ(nav_.GetDisplayLine(), 1);
  nav_.SetDisplayLine(7);
  EXPECT_EQ(nav_.GetParaIndex(), 2);
}

TEST_F(NavigatorTest, WordMoves) {
  Load(s_, "one two,  three\r\nfour");
  const TSeparators& seps = s_.SeparatorSet();
  nav_.SetOffset(0);
  nav_.NextWordStart(seps);
  EXPECT_EQ(nav_.Offset(), 4);
  nav_.NextWordStart(seps);
  EXPECT_EQ(nav_.Offset(), 10) << "over the comma and both blanks";
  nav_.NextWordStart(seps);
  EXPECT_EQ(nav_.Offset(), 17) << "CR and LF are separators: on to the next paragraph's word";
  nav_.SetOffset(15);
  nav_.NextWordStart(seps);
  EXPECT_EQ(nav_.Offset(), 17) << "from the paragraph end, 2 on to the next paragraph";
  nav_.WordStartBack(seps);
  EXPECT_EQ(nav_.Offset(), 10);
  nav_.SetOffset(12);
  nav_.WordEnd(seps);
  EXPECT_EQ(nav_.Offset(), 15);
  nav_.SetOffset(12);
  nav_.CurrentWordStart(seps);
  EXPECT_EQ(nav_.Offset(), 10);
  nav_.SetOffset(19);
  nav_.CurrentWordStart(seps);
  EXPECT_EQ(nav_.Offset(), 17) << "not before its paragraph";
}

TEST_F(NavigatorTest, NextWordStartCrossesBlankParagraphsAndLeadingBlanks) {
  Load(s_, "one\r\n\r\n  two");
  nav_.SetOffset(0);
  nav_.NextWordStart(s_.SeparatorSet());
  EXPECT_EQ(nav_.Offset(), 9);
  EXPECT_EQ(nav_.CharAt(), 't');
}

TEST_F(NavigatorTest, APointBelowTheLastLineGoesToTheEndOfTheText) {
  Load(s_, "abc\r\ndef");
  nav_.SetFromPoint(20, 12 * 5);
  EXPECT_EQ(nav_.Offset(), s_.CharCount());
}

TEST_F(NavigatorTest, AClickOnTheRightHalfOfACharacterPutsThePositionAfterIt) {
  Load(s_, "abc\r\ndef");
  // Left margin 8, 7 pixels a character: 'e' spans 15..21, its middle at 18.
  nav_.SetFromPoint(17, 12 + 3);
  EXPECT_EQ(nav_.Offset(), 6) << "left half: before e";
  nav_.SetFromPoint(18, 12 + 3);
  EXPECT_EQ(nav_.Offset(), 7) << "right half: after e";
  nav_.SetFromPoint(-50, -5);
  EXPECT_EQ(nav_.Offset(), 0);
}

TEST_F(NavigatorTest, PixelPositionsFollowMarginsScrollingAndAlignment) {
  s_.SetBounds(100, s_.ClientHeight());
  Load(s_, "ab\r\ncd");
  nav_.SetOffset(5);
  EXPECT_EQ(nav_.GetX(), 8 + 7);
  EXPECT_EQ(nav_.GetY(), 12);
  s_.SetHScroll(4);
  s_.SetVScroll(2);
  EXPECT_EQ(nav_.GetX(), 8 + 7 - 4);
  EXPECT_EQ(nav_.GetY(), 10);
  s_.SetHScroll(0);
  s_.SetVScroll(0);
  s_.SetAlignment(TAlignment::taRightJustify);  // wrap width 84, line 14: 70 free
  EXPECT_EQ(nav_.GetX(), 8 + 70 + 7);
  s_.SetAlignment(TAlignment::taCenter);
  EXPECT_EQ(nav_.GetX(), 8 + 35 + 7);
  EXPECT_EQ(nav_.CharWidth(), 7);
  nav_.SetOffset(6);
  EXPECT_EQ(nav_.CharWidth(), 0) << "0 at the paragraph end";
}

TEST_F(NavigatorTest, ATabMovesToTheNextTabStopStyleCharactersTakeNoRoom) {
  s_.SetTabStops(4);  // 4 space widths: 28 pixels
  Load(s_,
       "a\tb\r\n\x02"
       "cd");
  nav_.SetOffset(2);
  EXPECT_EQ(nav_.GetX(), 8 + 28);
  s_.SetStaticFormat(true);
  nav_.SetOffset(7);
  EXPECT_EQ(nav_.GetX(), 8 + 7) << "the bold toggle before c is zero-width";
}

TEST_F(NavigatorTest, ATabAtExactlyAStopMovesToTheNextOne) {
  s_.SetTabStops(2);  // 14 pixels
  Load(s_, "ab\tc");
  nav_.SetOffset(3);
  EXPECT_EQ(nav_.GetX(), 8 + 28);
}

TEST_F(NavigatorTest, RunsInsertDeleteAndStepAcrossParagraphs) {
  Load(s_, "abcd\r\nefgh");
  TStyleRun run;
  run.RunFlags = kRunHasAttributes | kStyleBold;
  nav_.SetOffset(2);
  nav_.InsertRun(run);
  EXPECT_EQ(nav_.GetRunIndex(), 1);
  EXPECT_EQ(nav_.CurrentStyle().RunFlags, run.RunFlags);
  nav_.SetOffset(8);
  nav_.InsertRun(run);
  nav_.SetOffset(0);
  ASSERT_TRUE(nav_.NextRun(s_.CharCount()));
  EXPECT_EQ(nav_.Offset(), 2);
  ASSERT_TRUE(nav_.NextRun(s_.CharCount()));
  EXPECT_EQ(nav_.Offset(), 8);
  EXPECT_FALSE(nav_.NextRun(s_.CharCount()));
  ASSERT_TRUE(nav_.PrevRun(0));
  EXPECT_EQ(nav_.Offset(), 2);
  EXPECT_FALSE(nav_.PrevRun(1)) << "not past the limit";
  nav_.SetOffset(3);
  try {
    nav_.DeleteRun();
    FAIL();
  } catch (const EScrivletError& e) {
    EXPECT_STREQ(e.what(), "Internal Scrivlet error");
  }
  nav_.SetOffset(2);
  nav_.StepBackRun();
  nav_.DeleteRun();
  EXPECT_EQ(para::RunCount(s_.Table.Items(0)), 0);
  s_.SelfTest();
}

TEST_F(NavigatorTest, InlineStyleTogglesFromTheLineStartOnlyWithStaticFormat) {
  Load(s_,
       "a\x02"
       "b\x01"
       "c");
  nav_.SetOffset(5);
  EXPECT_EQ(nav_.InlineStyle(), 0);
  s_.SetStaticFormat(true);
  nav_.SetOffset(3);
  EXPECT_EQ(nav_.InlineStyle(), kStyleBold);
  nav_.SetOffset(5);
  EXPECT_EQ(nav_.InlineStyle(), kStyleBold | kStyleItalic);
}

// The walk passes over eight characters at a time when none of them is a style character:
// each toggle is found wherever it stands in a group of eight and whatever stands beside it
// (characters just above the style characters, and above 127, are none).
TEST_F(NavigatorTest, InlineStyleFindsEveryToggleOfALongLine) {
  std::string line(4099, 'x');
  for (size_t i = 0; i < line.size(); i += 5) line[i] = static_cast<char>(22 + i % 3);
  for (size_t i = 3; i < line.size(); i += 7) line[i] = static_cast<char>(0x80 + i % 128);
  const std::vector<size_t> toggles = {0, 9, 18, 27, 36, 45, 54, 63, 1000, 4096, 4097};
  const uint8_t codes[] = {2, 1, 21, 3, 4};
  for (size_t k = 0; k < toggles.size(); ++k) line[toggles[k]] = static_cast<char>(codes[k % 5]);
  Load(s_, line);
  s_.SetStaticFormat(true);
  uint8_t expected = 0;
  for (int32_t pos = 0; pos <= static_cast<int32_t>(line.size()); ++pos) {
    nav_.SetOffset(pos);
    ASSERT_EQ(nav_.InlineStyle(), expected) << "at " << pos;
    if (pos < static_cast<int32_t>(line.size()))
      expected = ToggleStyle(expected, static_cast<uint8_t>(line[static_cast<size_t>(pos)]));
  }
}

TEST_F(NavigatorTest, ALineIndexOutsideTheRecordsIsAListIndexError) {
  Load(s_, "abc");
  EXPECT_THROW(para::LineRecord(s_.Table.Items(0), 1), ERangeError);
}

TEST_F(NavigatorTest, APrivateNavigatorIsNotRegistered) {
  const size_t before = s_.Navigators().size();
  {
    TScrivNavigator priv(s_.Table);
    EXPECT_EQ(s_.Navigators().size(), before);
  }
  {
    TScrivNavigator reg(s_);
    EXPECT_EQ(s_.Navigators().size(), before + 1);
  }
  EXPECT_EQ(s_.Navigators().size(), before);
}

}  // namespace
}  // namespace scrivlet
