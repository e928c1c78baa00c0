// Copy, cut and paste through the clipboard seam, plain and as column blocks.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "test_support.h"

namespace scrivlet {
namespace {

using testing::Load;

class ClipboardTest : public ::testing::Test {
 protected:
  TMemoryClipboard clipboard_;
  TScrivlet s_{TScrivletServices{nullptr, nullptr, nullptr, &clipboard_}};
  void SetUp() override { s_.SetWordWrap(false); }
};

TEST_F(ClipboardTest, ColumnTextTakesTheBlockColumnsOfEveryLine) {
  struct Row {
    const char* name;
    std::string text;
    int32_t col1, par1, col2, par2;
    std::string column_text;
  };
  const Row rows[] = {
      {"a short line gives an empty line", "abc\r\nd", 1, 0, 3, 1, "bc\r\n\r\n"},
      {"corners in any order", "abc\r\nd", 3, 1, 1, 0, "bc\r\n\r\n"},
      {"tabs count to the next stop", "a\tbc\r\n0123456789", 8, 0, 10, 1, "bc\r\n89\r\n"},
      {"paragraphs clamp to the text", "ab\r\ncd", 0, 0, 1, 9, "a\r\nc\r\n"},
  };
  for (const Row& r : rows) {
    Load(s_, r.text);
    s_.SelectColumnBlock(r.col1, r.par1, r.col2, r.par2);
    EXPECT_TRUE(s_.BlockMode()) << r.name;
    EXPECT_EQ(s_.GetColumnText(), r.column_text) << r.name;
    EXPECT_EQ(s_.GetSelText(), r.column_text) << r.name;
  }
}

TEST_F(ClipboardTest, SelectColumnBlockIsIgnoredWithWordWrapAndKeepsTheCaretsExtraColumns) {
  Load(s_, "abc\r\nd");
  s_.SelectColumnBlock(0, 0, 4, 1);
  EXPECT_EQ(s_.GetSelStart(), 6) << "the caret at (par 1, col 4), clamped to its line";
  EXPECT_EQ(s_.PendingSpaces(), "   ");
  s_.SetWordWrap(true);
  s_.SetSelStart(0);
  s_.SelectColumnBlock(0, 0, 2, 1);
  EXPECT_FALSE(s_.BlockMode());
  EXPECT_EQ(s_.GetSelStart(), 0);
}

TEST_F(ClipboardTest, AColumnCutIsOneUndoStep) {
  Load(s_, "abcd\r\nefgh\r\nij");
  s_.SelectColumnBlock(1, 0, 3, 2);
  s_.CutToClipboard();
  EXPECT_EQ(s_.Text(), "ad\r\neh\r\ni");
  EXPECT_EQ(clipboard_.Text(), "bc\r\nfg\r\nj\r\n");
  EXPECT_TRUE(clipboard_.IsColumnBlock());
  s_.Undo();
  EXPECT_EQ(s_.Text(), "abcd\r\nefgh\r\nij");
  s_.SelfTest();
}

TEST_F(ClipboardTest, AColumnPasteFillsShortLinesAndAppendsMissingOnesWithoutAnExtraLine) {
  s_.SetOptions(s_.GetOptions() | zkoBlockSelection);
  Load(s_, "abcd\r\nx");
  clipboard_.Put("12\r\n34\r\n56\r\n", true);
  s_.SetSelStart(2);
  s_.PasteFromClipboard();
  EXPECT_EQ(s_.Text(), "ab12cd\r\nx 34\r\n  56") << "the final break ends the last line";
  s_.Undo();
  EXPECT_EQ(s_.Text(), "abcd\r\nx");
  s_.SelfTest();
}

// Each paste is a command of its own; what one paste does (the block it replaces, then each
// line) is one step.
TEST_F(ClipboardTest, TwoColumnPastesAreTwoUndoStepsAndAPasteOverABlockIsOne) {
  s_.SetOptions(s_.GetOptions() | zkoBlockSelection);
  Load(s_, "abcd\r\nefgh");
  clipboard_.Put("1\r\n2\r\n", true);
  s_.SetSelStart(1);
  s_.PasteFromClipboard();
  s_.SetSelStart(4);
  s_.PasteFromClipboard();
  ASSERT_EQ(s_.Text(), "a1bc1d\r\ne2fg2h");
  s_.Undo();
  EXPECT_EQ(s_.Text(), "a1bcd\r\ne2fgh") << "the second paste alone";
  s_.Undo();
  EXPECT_EQ(s_.Text(), "abcd\r\nefgh");
  EXPECT_FALSE(s_.CanUndo());

  Load(s_, "abcd\r\nefgh");
  s_.SelectColumnBlock(1, 0, 3, 1);
  s_.PasteFromClipboard();
  ASSERT_EQ(s_.Text(), "a1d\r\ne2h");
  s_.Undo();
  EXPECT_EQ(s_.Text(), "abcd\r\nefgh") << "the block and the lines put in its place at once";
  EXPECT_FALSE(s_.CanUndo());
  s_.SelfTest();
}

TEST_F(ClipboardTest, ABlockCopiedInOneControlPastesAsABlockInAnother) {
  TScrivlet other{TScrivletServices{nullptr, nullptr, nullptr, &clipboard_}};
  other.SetWordWrap(false);
  other.SetOptions(other.GetOptions() | zkoBlockSelection);
  Load(s_, "abc\r\ndef");
  s_.SelectColumnBlock(0, 0, 2, 1);
  s_.CopyToClipboard();
  Load(other, "123\r\n456");
  other.SetSelStart(1);
  other.PasteFromClipboard();
  EXPECT_EQ(other.Text(), "1ab23\r\n4de56");
  other.SetOptions(other.GetOptions() & ~zkoBlockSelection);
  Load(other, "123");
  other.SetSelStart(1);
  other.PasteFromClipboard();
  EXPECT_EQ(other.Text(), "1ab\r\nde\r\n23") << "without block selection a block pastes as text";
}

TEST_F(ClipboardTest, PlainTextFromAnotherProgramIsANormalPasteWithItsBreaksMadeCrLf) {
  s_.SetOptions(s_.GetOptions() | zkoBlockSelection);
  Load(s_, "ab");
  clipboard_.Put("one\ntwo\rthree\r\n", false);
  s_.SetSelStart(1);
  s_.PasteFromClipboard();
  EXPECT_EQ(s_.Text(), "aone\r\ntwo\r\nthree\r\nb");
  EXPECT_EQ(s_.GetSelStart(), 18);
}

TEST_F(ClipboardTest, CopyPutsCrLfAndThePlainOptionDropsStyleCharacters) {
  s_.SetStaticFormat(true);
  Load(s_,
       "a\x02"
       "b\x02\nc");
  s_.SelectAll();
  s_.CopyToClipboard();
  EXPECT_EQ(clipboard_.Text(),
            "a\x02"
            "b\x02\r\nc");
  EXPECT_FALSE(clipboard_.IsColumnBlock());
  s_.SetOptions(s_.GetOptions() | zkoPlainClipboard);
  s_.CopyToClipboard();
  EXPECT_EQ(clipboard_.Text(), "ab\r\nc");
  s_.SetSelStart(0);
  clipboard_.Put("kept", false);
  s_.CopyToClipboard();
  EXPECT_EQ(clipboard_.Text(), "kept") << "nothing to copy without a selection";
}

TEST_F(ClipboardTest, PasteWithPersistentBlocksKeepsTheBlockMarkedAndTheCaretAtThePasteEnd) {
  struct Row {
    const char* name;
    uint32_t options;
    std::string text;
    int32_t lower, upper, caret;
  };
  const Row rows[] = {
      {"overwrite: the selection is replaced", 0, "aXYd", 3, 3, 3},
      {"no overwrite: pasted at the caret, the selection is dropped", zkoNoOverwriteBlocks,
       "aXYbcd", 3, 3, 3},
      {"persistent: the block stays marked where it went",
       zkoNoOverwriteBlocks | zkoPersistentBlocks, "aXYbcd", 3, 5, 3},
  };
  for (const Row& r : rows) {
    s_.SetOptions(r.options);
    Load(s_, "abcd");
    s_.SetSelStart(1);
    s_.SetSelLength(2);  // "bc", caret in front of it
    clipboard_.Put("XY", false);
    s_.PasteFromClipboard();
    EXPECT_EQ(s_.Text(), r.text) << r.name;
    EXPECT_EQ(s_.SelLower(), r.lower) << r.name;
    EXPECT_EQ(s_.SelUpper(), r.upper) << r.name;
    EXPECT_EQ(s_.GetSelStart(), r.caret) << r.name;
    s_.SelfTest();
  }
}

// A paste that keeps the block marked holds an update open over the whole paste; when that
// update's end fails, the failure reaches the caller and the control is left with no update open.
TEST_F(ClipboardTest, AFailingEndOfAPastesUpdateReachesTheCaller) {
  struct FailingRefresh : TScrivletEngine {
    void RefreshChanged() override { throw std::runtime_error("refresh failed"); }
  };
  TScrivletEngine* const layout = s_.Engine;
  for (const bool column : {false, true}) {
    SCOPED_TRACE(column ? "column block" : "text");
    s_.SetOptions(zkoNoOverwriteBlocks | zkoPersistentBlocks | zkoBlockSelection);
    Load(s_, "abcd\r\nefgh");
    s_.SetSelStart(1);
    s_.SetSelLength(2);
    clipboard_.Put("XY", column);
    FailingRefresh engine;
    s_.Engine = &engine;
    EXPECT_THROW(s_.PasteFromClipboard(), std::runtime_error);
    EXPECT_EQ(s_.UpdateDepth(), 0);
    s_.Engine = layout;
  }
}

}  // namespace
}  // namespace scrivlet
