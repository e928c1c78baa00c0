// Highlighting by keywords and start/stop sections, after loading and after edits.

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace scrivlet {
namespace {

using testing::FixedWidthMeasurer;
using testing::Load;
using testing::StyleLetters;

// Colours that name what coloured a character.
constexpr int32_t kPlain = kNoColor;
constexpr int32_t kMov = 0x0000FF;
constexpr int32_t kMovwf = 0x00FF00;
constexpr int32_t kComment = 0x808080;
constexpr int32_t kString = 0x800000;
constexpr int32_t kBlock = 0x008080;

// One letter per character of the text: the colour class in force there.
std::string Colours(TScrivlet& s) {
  return StyleLetters(s, [](const TStyleRun& r) {
    const int32_t f = (r.RunFlags & kRunHasAttributes) ? r.Foregnd : kPlain;
    return f == kMov       ? 'M'
           : f == kMovwf   ? 'W'
           : f == kComment ? 'c'
           : f == kString  ? 's'
           : f == kBlock   ? 'b'
                           : '.';
  });
}

class HighlightingTest : public ::testing::Test {
 protected:
  FixedWidthMeasurer measurer_{7, 12};
  TScrivlet s_;
  void SetUp() override { testing::LayOutAtOnce(s_, measurer_, 400, 400); }
  void Keyword(const std::string& k, uint8_t options, int32_t colour, int32_t context = 1) {
    s_.Keywords.AddKeyword(k, options, kStyleBold, context, 0, kNoColor, colour);
  }
  void AssemblerKeys() {
    Keyword("MOVWF", kWholeWord, kMovwf);
    Keyword("MOV", kWholeWord, kMov);
    s_.StartStopKeys.AddStartStopKey("\"", "\"", 0, 0, 3, 0, kNoColor, kString, true);
    s_.StartStopKeys.AddStartStopKey(";", "", 0, 0, 2, 0, kNoColor, kComment, true);
    s_.StartStopKeys.AddStartStopKey("/*", "*/", 0, 0, 4, 0, kNoColor, kBlock, false);
  }
  void Edit(int32_t from, int32_t to, const std::string& text) {
    s_.Select(to, from);
    s_.UndoBreak = true;
    s_.InsertTextBuf(text);
  }
};

TEST_F(HighlightingTest, KeywordsMatchByTheirOptionsAndTheFirstOfTheListWins) {
  struct Row {
    const char* name;
    std::string first, second;
    uint8_t options;
    std::string text, colours;
  };
  const Row rows[] = {
      {"whole words: only the longer keyword fits MOVWF", "MOV", "MOVWF", kWholeWord, "MOVWF MOV",
       "WWWWW.MMM"},
      {"partial: the first keyword takes MOVWF's start", "MOV", "MOVWF", 0, "MOVWF", "MMM.."},
      {"partial, other order: the longer one wins", "MOVWF", "MOV", 0, "MOVWF", "MMMMM"},
      {"whole word needs separators around", "MOV", "MOVWF", kWholeWord, "XMOV MOV, MOVX",
       ".....MMM......"},
      {"without match case any case matches", "MOV", "MOVWF", 0, "mov Mov", "MMM.MMM"},
      {"match case compares as it stands", "Mov", "MOVWF", kMatchCase, "mov Mov MOV",
       "....MMM...."},
      {"overlap: first keyword wins, the second is not found in it", "AB", "BC", 0, "ABC", "MM."},
  };
  for (const Row& r : rows) {
    s_.Keywords.Clear();
    Keyword(r.first, r.options, kMov);     // M: the first of the list
    Keyword(r.second, r.options, kMovwf);  // W: the second
    Load(s_, r.text);
    s_.ReapplyHighlighting();
    EXPECT_EQ(Colours(s_), r.colours) << r.name;
  }
}

TEST_F(HighlightingTest, AKeywordWithContextZeroIsNotApplied) {
  Keyword("MOV", kWholeWord, kMov, 0);
  Load(s_, "MOV x");
  EXPECT_EQ(Colours(s_), ".....");
}

TEST_F(HighlightingTest, SectionsHoldTheirTextAndEndWhereTheySay) {
  AssemblerKeys();
  struct Row {
    const char* name;
    std::string text, colours;
  };
  const Row rows[] = {
      {"a comment ends at the line end", "MOV ; MOV x\r\nMOV", "MMM.ccccccc|MMM"},
      {"a comment character inside a string opens nothing", "\"a;b\" MOV", "sssss.MMM"},
      {"a string ends at the line end when not closed", "\"ab\r\nMOV", "sss|MMM"},
      {"a block spans paragraphs up to its stop key", "a /* b\r\nMOV\r\nc */ MOV",
       "..bbbb|bbb|bbbb.MMM"},
      {"a keyword inside a comment is not highlighted", "; MOVWF", "ccccccc"},
  };
  for (const Row& r : rows) {
    Load(s_, r.text);
    EXPECT_EQ(Colours(s_), r.colours) << r.name;
    s_.SelfTest();
  }
}

TEST_F(HighlightingTest, EditsRescanUntilTheSectionStateAgreesAgain) {
  AssemblerKeys();
  Load(s_, "a /* b\r\nMOV\r\nc */ MOV\r\nMOV\r\nMOV");
  ASSERT_EQ(Colours(s_), "..bbbb|bbb|bbbb.MMM|MMM|MMM");
  Edit(15, 17, "");  // the stop key goes: the block reaches the end of the text
  EXPECT_EQ(Colours(s_), "..bbbb|bbb|bbbbbb|bbb|bbb");
  Edit(15, 15, "*/");  // closed again by a later edit
  EXPECT_EQ(Colours(s_), "..bbbb|bbb|bbbb.MMM|MMM|MMM");
  Edit(3, 4, "");  // "a / b": no block at all
  EXPECT_EQ(Colours(s_), ".....|MMM|.....MMM|MMM|MMM");
  s_.SelfTest();
}

TEST_F(HighlightingTest, AKeywordBrokenByAnEditLosesItsColourAndUndoBringsItBack) {
  AssemblerKeys();
  Load(s_, "MOV x, MOVWF");
  ASSERT_EQ(Colours(s_), "MMM....WWWWW");
  Edit(1, 1, "Q");
  EXPECT_EQ(Colours(s_), "........WWWWW");
  Edit(11, 12, "");  // MOVWF becomes MOVF
  EXPECT_EQ(Colours(s_), "............");
  s_.Undo();
  EXPECT_EQ(Colours(s_), "........WWWWW");
  s_.Undo();
  EXPECT_EQ(Colours(s_), "MMM....WWWWW");
  s_.Redo();
  EXPECT_EQ(Colours(s_), "........WWWWW");
}

TEST_F(HighlightingTest, TypingAnUnmatchedQuoteColoursToTheLineEndOnly) {
  AssemblerKeys();
  Load(s_, "MOV a\r\nMOV b");
  Edit(0, 0, "\"");
  EXPECT_EQ(Colours(s_), "ssssss|MMM..");
  Edit(3, 3, "\"");
  EXPECT_EQ(Colours(s_), "ssss...|MMM..");
}

TEST_F(HighlightingTest, ReapplyHighlightingTakesChangedListsAndSwitchesIntoAccount) {
  AssemblerKeys();
  Load(s_, "MOV ; x");
  s_.SetApplyStartStopKeys(false);
  EXPECT_EQ(Colours(s_), "MMM.ccc") << "formatted paragraphs keep their colours";
  s_.ReapplyHighlighting();
  EXPECT_EQ(Colours(s_), "MMM....");
  s_.SetApplyKeyWords(false);
  s_.ReapplyHighlighting();
  EXPECT_EQ(Colours(s_), ".......");
}

TEST_F(HighlightingTest, AStyleAppliedByAProgramStaysThroughARescan) {
  AssemblerKeys();
  Load(s_, "abc def MOV");
  s_.ApplyStyleRange(4, 7, kStyleBold, true, 9, 0, kNoColor, kString, false);
  EXPECT_EQ(Colours(s_), "....sss.MMM");
  Edit(0, 0, "x");
  EXPECT_EQ(Colours(s_), ".....sss.MMM");
}

// Text that a context masks (a string, a comment) is scanned around, never through: a
// keyword touching it sees the mask character there, which is no separator by default, and
// no keyword reaches over it. The fault this guards: the stretches between masked text
// scanned one by one, off by one at their ends.
TEST_F(HighlightingTest, KeywordsBesideMaskedTextSeeTheMaskCharacterThere) {
  struct Row {
    const char* text;
    const char* colours;
  };
  Keyword("MOV", kWholeWord, kMov);
  Keyword("AW", 0, kMovwf);
  s_.StartStopKeys.AddStartStopKey("\"", "\"", 0, 0, 3, 0, kNoColor, kString, true);
  s_.StartStopKeys.AddStartStopKey(";", "", 0, 0, 2, 0, kNoColor, kComment, true);
  const Row rows[] = {
      {"\"ab\"MOV x", "ssss....."}, {"MOV\"ab\"", "...ssss"}, {"xMOV\"ab\"", "....ssss"},
      {"A\"W\" AW", ".sss.WW"},     {"AW;AW", "WWccc"},       {"\"AW\" MOV ;MOV", "ssss.MMM.cccc"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    Load(s_, r.text);
    EXPECT_EQ(Colours(s_), r.colours);
  }
}

// A change over several lines, as Replace All makes from its first hit to its last or a paste
// of lines makes, leaves each of them highlighted, as the same change typed line by line
// would; also when the change starts in a style a program applied (an error line's mark).
TEST_F(HighlightingTest, AChangeOverSeveralLinesHighlightsEveryOneOfThem) {
  AssemblerKeys();
  const std::string text = "MOV RA.2\r\nMOVWF x\r\nMOV RA.2\r\nMOV RA.2 ; RA.2";
  const struct {
    const char* what;
    bool marked;
    bool replace_all;
  } cases[] = {
      {"Replace All", false, true},
      {"Replace All from a marked line", true, true},
      {"the same text put over the lines", false, false},
      {"the same text put over the lines from a marked line", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Load(s_, text);
    if (c.marked) s_.ApplyStyleRange(0, 8, 0, false, 2, 0, 0xFFFF00, kNoColor, false);
    const std::string first_line = Colours(s_).substr(0, 8);
    ASSERT_EQ(Colours(s_), first_line + "|WWWWW..|MMM.....|MMM......cccccc");
    if (c.replace_all) {
      EXPECT_EQ(s_.ReplaceAll("RA.2", "RA.1", false, false), 4);
    } else {
      Edit(4, s_.CharCount(), "RA.1\r\nMOVWF x\r\nMOV RA.1\r\nMOV RA.1 ; RA.1");
    }
    EXPECT_EQ(Colours(s_).substr(8), "|WWWWW..|MMM.....|MMM......cccccc");
    s_.Undo();
    EXPECT_EQ(Colours(s_).substr(8), "|WWWWW..|MMM.....|MMM......cccccc");
    s_.SelfTest();
  }
}

}  // namespace
}  // namespace scrivlet
