// Replace All: the hits and the text of replacing hit by hit, made in one change and one undo
// step, with a progress report that can cancel.

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace scrivlet {
namespace {

using testing::Load;

// Replace All as a user would do it by hand: from the text's start, find forward, replace the
// hit, and go on from behind the text put in.
int32_t HitByHit(TScrivlet& s, const std::string& find, const std::string& put, bool whole_word,
                 bool match_case) {
  s.SetSelStart(0);
  int32_t count = 0;
  while (s.FindText(find, true, false, whole_word, match_case)) {
    s.SetSelText(put);
    ++count;
  }
  return count;
}

// GCC 12 at -O3 takes the strings of a braced table of cases, destroyed on the exception
// path, for "maybe uninitialized" (a known false positive of that version).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
TEST(ReplaceAllTest, ReplacesWhatReplacingHitByHitWouldInOneChange) {
  struct Row {
    const char* what;
    std::string text, find, put;
    bool whole_word = false, match_case = false, static_format = false;
    std::string after;
    int32_t count;
  };
  const Row rows[] = {
      {"one line", "; xxx", "x", "xy", false, false, false, "; xyxyxy", 3},
      {"over lines, the replacement holding the find text", "a\r\naa\r\n\r\nba", "a", "ba", false,
       false, false, "ba\r\nbaba\r\n\r\nbba", 4},
      {"without regard to case", "Mov mov MOV", "mov", "x", false, false, false, "x x x", 3},
      {"match case", "Mov mov MOV", "mov", "x", false, true, false, "Mov x MOV", 1},
      {"whole words", "mov movx xmov mov", "mov", "add", true, false, false, "add movx xmov add",
       2},
      {"whole words, the character before a hit being the replacement's", " a a", " a", "b ", true,
       false, false, "b b ", 2},
      {"whole words, a replacement that ends in a break", " x x", " x", ",\r", true, false, false,
       ",\r\n,\r\n", 2},
      {"an empty replacement", "abcabc\r\nab", "b", "", false, false, false, "acac\r\na", 3},
      {"breaks in the replacement, a lone LF staying a character", "a-a", "-", "\r\n\n\r", false,
       false, false, "a\r\n\n\r\na", 1},
      {"a replacement's CR before a line's LF", "x\ny", "x", "\r", false, false, false, "\r\n\ny",
       1},
      {"nothing found", "abc", "z", "y", false, false, false, "abc", 0},
      {"a hit that switches bold keeps the switch",
       "a\x02"
       "bc\x02"
       "d",
       "\x02"
       "b",
       "x", false, false, true,
       "ax\x02"
       "c\x02"
       "d",
       1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    TScrivlet by_hand;
    TScrivlet s;
    for (TScrivlet* t : {&by_hand, &s}) {
      t->SetStaticFormat(r.static_format);
      t->SetTextBuf(r.text);  // a lone LF stays a character of its line
      t->ClearUndo();
    }
    EXPECT_EQ(HitByHit(by_hand, r.find, r.put, r.whole_word, r.match_case), r.count);
    EXPECT_EQ(by_hand.Text(), r.after) << "replaced by hand";
    int changes = 0;
    s.ChangeListeners.push_back([&](TScrivlet&, int code) { changes += code == kChangeBefore; });
    EXPECT_EQ(s.ReplaceAll(r.find, r.put, r.whole_word, r.match_case), r.count);
    EXPECT_EQ(s.Text(), r.after);
    EXPECT_EQ(changes, r.count > 0 ? 1 : 0);
    EXPECT_EQ(s.UndoList().size(), r.count > 0 ? 1u : 0u);
    if (r.count == 0) continue;
    s.Undo();
    EXPECT_EQ(s.Text(), r.text);
    EXPECT_FALSE(s.CanUndo());
    s.Redo();
    EXPECT_EQ(s.Text(), r.after);
    s.SelfTest();
  }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

TEST(ReplaceAllTest, TheProgressHearsTheScanAndCanCancelIt) {
  TScrivlet s;
  std::string text = "; ";
  text.append(200000, 'x');
  text += "\r\nx";
  Load(s, text);
  s.SetSelStart(5);
  int reports = 0;
  int32_t last_done = -1;
  auto go_on = [&](int32_t done, int32_t total) {
    EXPECT_GT(done, last_done);
    EXPECT_EQ(total, s.CharCount());
    last_done = done;
    ++reports;
    return true;
  };
  EXPECT_EQ(s.ReplaceAll("x", "xy", false, false, go_on), 200001);
  EXPECT_GE(reports, 3) << "along the long line too";
  EXPECT_EQ(s.CharCount(), static_cast<int32_t>(text.size()) + 200001);

  Load(s, text);
  EXPECT_EQ(s.ReplaceAll("x", "xy", false, false, [](int32_t, int32_t) { return false; }), -1);
  EXPECT_EQ(s.Text(), text);
  EXPECT_FALSE(s.CanUndo());

  Load(s, text);
  auto edits = [&](int32_t, int32_t) {
    s.SetSelStart(0);
    s.SetSelText("z");
    return true;
  };
  EXPECT_EQ(s.ReplaceAll("x", "xy", false, false, edits), -1) << "the hits found are stale";
  EXPECT_EQ(s.Text(), "z" + text);
}

// A large new text goes in by pieces with a report between two; it is one undo step all the
// same, and a cancel between two pieces leaves the text as it was.
TEST(ReplaceAllTest, ALargeChangeGoesInByPiecesAsOneStep) {
  std::string text, after;
  for (int i = 0; i < 200000; ++i) {
    text += "x a\r\n";
    after += "xy a\r\n";
  }
  TScrivlet s;
  Load(s, text);
  int after_scan = 0;
  auto count_pieces = [&](int32_t done, int32_t total) {
    if (done == total) ++after_scan;
    return true;
  };
  EXPECT_EQ(s.ReplaceAll("x", "xy", false, false, count_pieces), 200000);
  EXPECT_EQ(s.Text(), after);
  EXPECT_GE(after_scan, 2) << "the new text went in by pieces";
  EXPECT_EQ(s.UndoSteps(), 1);
  s.SelfTest();
  s.Undo();
  EXPECT_EQ(s.Text(), text);
  EXPECT_FALSE(s.CanUndo());
  s.Redo();
  EXPECT_EQ(s.Text(), after);

  Load(s, text);
  auto cancel_while_putting = [](int32_t done, int32_t total) { return done != total; };
  EXPECT_EQ(s.ReplaceAll("x", "xy", false, false, cancel_while_putting), -1);
  EXPECT_EQ(s.Text(), text);
  EXPECT_FALSE(s.CanUndo());
  EXPECT_FALSE(s.CanRedo());
  s.SelfTest();
}

}  // namespace
}  // namespace scrivlet
