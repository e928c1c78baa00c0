// Measuring a long display line by the window in view: the x of every character, the
// character under an x, and a change laid out again from where it begins, each as the whole
// line has them.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "editor_control/paint.h"
#include "test_support.h"

namespace scrivlet {
namespace {

using testing::Load;
using testing::Type;

// Proportional, and bold wider: i 3 pixels, m 11, anything else 7; bold 2 more.
class BoldWiderMeasurer : public TTextMeasurer {
 public:
  static int32_t Of(char c, bool bold) {
    return (c == 'i' ? 3 : c == 'm' ? 11 : 7) + (bold ? 2 : 0);
  }
  int32_t Width(std::string_view bytes, uint8_t style) override {
    int32_t w = 0;
    for (char c : bytes) w += Of(c, (style & kStyleBold) != 0);
    return w;
  }
  int32_t Height() override { return 12; }
};

constexpr int32_t kLeft = 8;  // the default left margin
constexpr int32_t kTabs = 8;  // tab stops every 8 spaces

// The x of every position of a line, added up character by character: the bold toggle (2)
// takes no room, a tab goes on to the next multiple of 8 spaces of the style in force.
std::vector<int64_t> Xs(const std::string& text) {
  std::vector<int64_t> xs;
  int64_t x = 0;
  bool bold = false;
  for (char c : text) {
    xs.push_back(kLeft + x);
    if (c == 2) {
      bold = !bold;
    } else if (c == '\t') {
      const int64_t step = kTabs * BoldWiderMeasurer::Of(' ', bold);
      x = (x / step + 1) * step;
    } else {
      x += BoldWiderMeasurer::Of(c, bold);
    }
  }
  xs.push_back(kLeft + x);
  return xs;
}

// About 15,000 characters: words of narrow and wide letters, bold stretches, tabs.
std::string LongLine() {
  std::string s;
  for (int i = 0; s.size() < 15000; ++i) {
    s += "mim iii\tword ";
    if (i % 7 == 0)
      s += "\x02"
           "bold mmm\x02 ";
    if (i % 11 == 0) s += "\t\t";
  }
  return s;
}

class LineMeasureTest : public ::testing::Test {
 protected:
  BoldWiderMeasurer measurer_;
  TScrivlet s_;
  void SetUp() override { SetUpControl(s_); }
  void SetUpControl(TScrivlet& s) {
    testing::LayOutAtOnce(s, measurer_, 400, 120);
    s.SetWordWrap(false);
    s.SetStaticFormat(true);
    s.SetTabStops(kTabs);
  }
};

TEST_F(LineMeasureTest, AWindowOfALongLineHoldsTheXsTheWholeLineHasThere) {
  const std::string text = LongLine();
  Load(s_, text);
  const std::vector<int64_t> xs = Xs(text);
  const int64_t end_x = xs.back();
  for (const int64_t from : {int64_t{INT32_MIN}, int64_t{0}, int64_t{kLeft}, int64_t{100},
                             end_x / 3, end_x / 2 + 5, end_x - 300, end_x, end_x + 1000}) {
    SCOPED_TRACE(from);
    const TLineGeometry g =
        s_.Layout().MeasureLine(0, 0, static_cast<int32_t>(from), static_cast<int32_t>(from + 400));
    ASSERT_FALSE(g.X.empty());
    EXPECT_EQ(g.EndX, end_x);
    // The window starts at the character under `from`, and ends at or behind `from` + 400.
    const auto first = static_cast<int32_t>(
        std::max<ptrdiff_t>(0, std::upper_bound(xs.begin(), xs.end(), from) - xs.begin() - 1));
    EXPECT_EQ(g.First, first);
    EXPECT_TRUE(g.Last() == static_cast<int32_t>(text.size()) || g.X.back() >= from + 400);
    for (int32_t pos = g.First; pos <= g.Last(); ++pos)
      ASSERT_EQ(g.XAt(pos), xs[static_cast<size_t>(pos)]) << "position " << pos;
    // Cheap: a window of the line, not the line.
    EXPECT_LT(g.X.size(), 200u);
  }
}

TEST_F(LineMeasureTest, TheCaretsXAndTheCharacterUnderTheMouseOnALongLineAreTheWholeLines) {
  const std::string text = LongLine();
  Load(s_, text);
  const std::vector<int64_t> xs = Xs(text);
  s_.SetHScroll(static_cast<int32_t>(xs[9000]) - 100);
  const int32_t hs = s_.HorzScroll();
  ASSERT_GT(hs, 0);
  TScrivNavigator nav(s_);
  for (int32_t pos : {0, 1, 8999, 9000, 9001, 12345, static_cast<int32_t>(text.size())}) {
    nav.SetOffset(pos);
    EXPECT_EQ(nav.GetX(), xs[static_cast<size_t>(pos)] - hs) << "position " << pos;
  }
  // A click goes to the nearer end of the character under it.
  for (int32_t x = 0; x < 400; x += 3) {
    const int64_t target = x + hs;
    int32_t expected = 0;
    while (expected + 1 < static_cast<int32_t>(xs.size()) &&
           target >=
               xs[static_cast<size_t>(expected)] +
                   (xs[static_cast<size_t>(expected) + 1] - xs[static_cast<size_t>(expected)]) / 2)
      ++expected;
    nav.SetFromPoint(x, 5);
    EXPECT_EQ(nav.Offset(), expected) << "x " << x;
  }
}

// The fault this guards against: the marks before a change are kept, so a change whose look
// reaches back before it (a keyword completed, bold and wider) must lay out from there.
TEST_F(LineMeasureTest, EditsInALongLineLayItOutAsAFreshLoadOfTheSameTextWould) {
  s_.Keywords.AddKeyword("MOV", kWholeWord, kStyleBold, 1, 0, kNoColor, 0x800000);
  s_.StartStopKeys.AddStartStopKey("\"", "\"", 0, 0, 3, 0, kNoColor, 0x008000, true);
  std::string text = LongLine();
  Load(s_, text);
  struct Edit {
    const char* name;
    int32_t at, remove;
    std::string insert;
  };
  const auto n = static_cast<int32_t>(text.size());
  const Edit edits[] = {
      {"a letter at the end", n, 0, "m"},
      {"a keyword completed at the end: MO, then V", n + 1, 0, " MO"},
      {"", n + 4, 0, "V"},
      // Its "O" where a mark stands (every 1024 characters): the "M" before it turns bold too.
      {"a keyword completed across a mark: MO, then V", 8190, 0, " MO "},
      {"", 8193, 0, "V"},
      {"a letter in the middle", 7000, 0, "m"},
      {"a tab in the middle", 7001, 0, "\t"},
      {"a bold toggle near the start", 50, 0, "\x02"},
      {"a quote that turns the rest into a string", 3000, 0, "\""},
      {"letters deleted across a mark", 2040, 20, ""},
      {"the quote deleted again", -2, 1, ""},
      {"the keyword's first letter deleted", -1, 1, ""},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    // -1: the keyword's first letter; -2: the quote.
    const auto at = e.at >= 0    ? e.at
                    : e.at == -1 ? static_cast<int32_t>(text.rfind("MOV"))
                                 : static_cast<int32_t>(text.find('"'));
    s_.SetSelStart(at);
    s_.SetSelLength(e.remove);
    if (e.insert.empty())
      s_.InsertTextBuf("");
    else
      Type(s_, e.insert);
    text.replace(static_cast<size_t>(at), static_cast<size_t>(e.remove), e.insert);
    TScrivlet fresh;
    SetUpControl(fresh);
    fresh.Keywords.AddKeyword("MOV", kWholeWord, kStyleBold, 1, 0, kNoColor, 0x800000);
    fresh.StartStopKeys.AddStartStopKey("\"", "\"", 0, 0, 3, 0, kNoColor, 0x008000, true);
    Load(fresh, text);
    ASSERT_TRUE(testing::ParaText(s_.Table, 0) == text);
    const TLineRecord a = para::LineRecord(s_.Table.Items(0), 0);
    const TLineRecord b = para::LineRecord(fresh.Table.Items(0), 0);
    EXPECT_EQ(a.End, b.End);
    EXPECT_EQ(a.FullWidth, b.FullWidth);
    EXPECT_EQ(a.WordWidth, b.WordWidth);
    EXPECT_EQ(a.TrailingStart, b.TrailingStart);
    EXPECT_EQ(a.Spaces, b.Spaces);
    // The same look: runs at the same offsets with the same flags and colours.
    const auto* ra = para::Runs(s_.Table.Items(0));
    const auto* rb = para::Runs(fresh.Table.Items(0));
    ASSERT_EQ(ra == nullptr ? 0u : ra->size(), rb == nullptr ? 0u : rb->size());
    for (size_t k = 0; ra != nullptr && k < ra->size(); ++k) {
      EXPECT_EQ((*ra)[k].Offset, (*rb)[k].Offset) << "run " << k;
      EXPECT_EQ((*ra)[k].RunFlags, (*rb)[k].RunFlags) << "run " << k;
      EXPECT_EQ((*ra)[k].Foregnd, (*rb)[k].Foregnd) << "run " << k;
    }
    // Around the edit too: a tab behind it takes up a shift, so the width alone may agree.
    TScrivNavigator mine(s_), theirs(fresh);
    for (int32_t pos = std::max(0, at - 40); pos <= at + 40 && pos <= b.End; ++pos) {
      mine.SetOffset(pos);
      theirs.SetOffset(pos);
      ASSERT_EQ(mine.GetX(), theirs.GetX()) << "position " << pos;
    }
    theirs.SetOffset(at);
    const int32_t near = theirs.GetX() - 150;
    for (int32_t from : {0, b.FullWidth / 4, b.FullWidth / 2, b.FullWidth - 200, near}) {
      const TLineGeometry ga = s_.Layout().MeasureLine(0, 0, from, from + 300);
      const TLineGeometry gb = fresh.Layout().MeasureLine(0, 0, from, from + 300);
      EXPECT_EQ(ga.First, gb.First) << "from " << from;
      EXPECT_EQ(ga.X, gb.X) << "from " << from;
      EXPECT_EQ(ga.EndX, gb.EndX);
    }
  }
}

// A line painted scrolled into its middle: what shows is drawn where the whole line has it,
// and nothing far outside the view is drawn at all.
class RecordingCanvas : public TScrivCanvas {
 public:
  std::vector<std::pair<int32_t, char>> Drawn;  // x, character
  int32_t Ascent() override { return 9; }
  int32_t Descent() override { return 2; }
  void FillBackground(const TScrivRect&, int32_t, int32_t, int32_t) override {}
  void FillRect(const TScrivRect&, int32_t) override {}
  void DrawText(std::span<const int32_t> xs, int32_t, std::string_view bytes, uint8_t,
                int32_t) override {
    for (size_t i = 0; i < bytes.size(); ++i) Drawn.emplace_back(xs[i], bytes[i]);
  }
  void DrawLine(int32_t, int32_t, int32_t, int32_t, const TScrivPen&) override {}
};

TEST_F(LineMeasureTest, APaintDrawsTheColumnsInViewOfALongLineWhereTheWholeLineHasThem) {
  const std::string text = LongLine();
  Load(s_, text);
  const std::vector<int64_t> xs = Xs(text);
  s_.SetHScroll(static_cast<int32_t>(xs[10000]));
  const int32_t hs = s_.HorzScroll();
  for (const TScrivRect update : {TScrivRect{0, 0, 400, 120}, TScrivRect{150, 0, 170, 12}}) {
    SCOPED_TRACE(update.Left);
    RecordingCanvas canvas;
    TScrivPainter(s_, canvas).Paint(update, true);
    std::vector<std::pair<int32_t, char>> expected;
    for (size_t pos = 0; pos < text.size(); ++pos) {
      const char c = text[pos];
      const int64_t left = xs[pos] - hs, right = xs[pos + 1] - hs;
      if (c == ' ' || c == '\t' || c == 2 || right <= update.Left || left >= update.Right) continue;
      expected.emplace_back(static_cast<int32_t>(left), c);
    }
    ASSERT_FALSE(expected.empty());
    for (const auto& e : expected)
      EXPECT_NE(std::find(canvas.Drawn.begin(), canvas.Drawn.end(), e), canvas.Drawn.end())
          << "'" << e.second << "' at " << e.first;
    for (const auto& [x, c] : canvas.Drawn) {
      bool found = false;
      for (auto it = std::lower_bound(xs.begin(), xs.end(), int64_t{x} + hs);
           it + 1 < xs.end() && *it == int64_t{x} + hs; ++it)
        found = found || text[static_cast<size_t>(it - xs.begin())] == c;
      EXPECT_TRUE(found) << "'" << c << "' at " << x;
      EXPECT_GT(x, update.Left - 100);
      EXPECT_LT(x, update.Right + 100);
    }
  }
}

}  // namespace
}  // namespace scrivlet
