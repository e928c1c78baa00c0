// Measuring a display line for painting and hit-testing, and the marks that make a long
// line cost what is in view: where every kMarkStride-th character starts, so that a window
// of the line, or the character at an x, is found from the mark before it.

#include <algorithm>
#include <climits>

#include "editor_control/layout.h"
#include "editor_control/scrivlet.h"
#include "editor_control/style_walker.h"

namespace scrivlet {
namespace {

constexpr size_t kMarkedLines = 8;  // long lines kept measured at once: a screenful of them

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

// One character: the same widths, tabs and blanks as BreakIntoLines.
void TScrivLayout::Step(LineWalk& w, const char* text, StyleWalker& styles) {
  const auto c = static_cast<uint8_t>(text[w.Pos]);
  const uint8_t style = styles.At(w.Pos);
  if (styles.Toggle(c)) {
    w.Inline = styles.Inline();
  } else if (c == '\t') {
    w.X = NextTab(Clamp32(w.X), style);
  } else if (c == ' ') {
    w.X += SpaceWidth(style);
    ++w.Spaces;
  } else {
    w.X += CharWidth(c, style);
  }
  ++w.Pos;
  if (c != ' ' && c != '\t') {
    w.WordEnd = w.Pos;
    w.WordX = w.X;
    w.WordSpaces = w.Spaces;
  }
}

TScrivLayout::LineWalk TScrivLayout::WalkTo(const TParagraph& p, const LineMarks& m, int32_t pos) {
  pos = std::clamp(pos, m.Start, m.End);
  const auto k = std::min(static_cast<size_t>((pos - m.Start) / kMarkStride), m.Marks.size() - 1);
  LineWalk w = m.Marks[k];
  StyleWalker styles(p, memo_.GetStaticFormat(), memo_.FontStyle(), w.Pos, w.Inline);
  while (w.Pos < pos) Step(w, p.Text, styles);
  return w;
}

TScrivLayout::LineWalk TScrivLayout::ExtendMarks(const TParagraph& p, LineMarks& m) {
  if (m.Marks.empty()) {
    LineWalk start;
    start.Pos = start.WordEnd = m.Start;
    start.Inline = m.StartInline;
    m.Marks.push_back(start);
  }
  LineWalk w = m.Marks.back();
  StyleWalker styles(p, memo_.GetStaticFormat(), memo_.FontStyle(), w.Pos, w.Inline);
  m.Marks.reserve(static_cast<size_t>((m.End - m.Start) / kMarkStride) + 1);
  while (w.Pos < m.End) {
    const int32_t stop = std::min(m.End, w.Pos + kMarkStride);
    while (w.Pos < stop) Step(w, p.Text, styles);
    if ((w.Pos - m.Start) % kMarkStride == 0 && w.Pos < m.End) m.Marks.push_back(w);
  }
  return w;
}

TScrivLayout::LineMarks& TScrivLayout::FreeMarksSlot() {
  if (line_marks_.size() < kMarkedLines) return line_marks_.emplace_back();
  auto oldest =
      std::min_element(line_marks_.begin(), line_marks_.end(),
                       [](const LineMarks& a, const LineMarks& b) { return a.Used < b.Used; });
  *oldest = LineMarks{};
  return *oldest;
}

TScrivLayout::LineMarks* TScrivLayout::MarksFor(int32_t para, int32_t line, const TParagraph& p,
                                                const TLineRecord& rec) {
  if (rec.End - rec.Start < kMarkedLength || (p.Flags & pfFormatted) == 0) return nullptr;
  if (marked_count_ != memo_.Table.Count()) {
    line_marks_.clear();
    marked_count_ = memo_.Table.Count();
  }
  for (LineMarks& m : line_marks_) {
    if (m.Para != para || m.Line != line) continue;
    if (m.Text == p.Text && m.Start == rec.Start && m.End == rec.End &&
        m.StartInline == rec.StartStyle && m.Damage == INT32_MAX) {
      m.Used = ++marks_clock_;
      return &m;
    }
    m = LineMarks{};
    m.Para = -1;
  }
  LineMarks& m = FreeMarksSlot();
  m.Para = para;
  m.Line = line;
  m.Text = p.Text;
  m.Start = rec.Start;
  m.End = rec.End;
  m.StartInline = rec.StartStyle;
  m.Used = ++marks_clock_;
  ExtendMarks(p, m);
  return &m;
}

void TScrivLayout::NoteChanged(int32_t para, int32_t pos) {
  for (LineMarks& m : line_marks_) {
    if (m.Para != para) continue;
    const TParagraph& p = memo_.Table.Items(para);
    m.Damage = std::min(m.Damage, pos);
    m.NotedText = p.Text;
    m.NotedLength = para::Length(p);
  }
}

void TScrivLayout::ForgetMarksFrom(int32_t para) {
  std::erase_if(line_marks_, [para](const LineMarks& m) { return m.Para >= para; });
}

// An edit tells where it begins: what lies before it keeps its marks. Paragraphs that came or
// went move the indexes of those behind, whose marks go.
void TScrivLayout::RepairRuns(TScrivNavigator& from, TScrivNavigator& to, bool /*runs_removed*/) {
  const int32_t i = from.GetParaIndex();
  if (memo_.Table.Count() != marked_count_ || to.GetParaIndex() != i) {
    ForgetMarksFrom(i + 1);
    marked_count_ = memo_.Table.Count();
  }
  NoteChanged(i, from.GetPosInPara());
}

// Unwrapped, a paragraph is one display line, whose record the walk gives: its width, the
// end of its last word and the spaces before it. The marks before the first changed
// character stay; the walk goes on from the last of them.
bool TScrivLayout::LayOutLongLine(int32_t i, TParagraph& p, TLineRecord& rec) {
  const int32_t len = para::Length(p);
  if (memo_.GetWordWrap() || memo_.GetAlignment() != TAlignment::taLeftJustify ||
      len < kMarkedLength)
    return false;
  if (marked_count_ != memo_.Table.Count()) {
    line_marks_.clear();
    marked_count_ = memo_.Table.Count();
  }
  const uint8_t start_inline = para::InlineStartStyle(p);
  LineMarks* found = nullptr;
  for (LineMarks& m : line_marks_)
    if (m.Para == i && m.Line == 0) found = &m;
  LineMarks& m = found != nullptr ? *found : FreeMarksSlot();
  size_t keep = 0;
  if (found != nullptr && m.Start == 0 && m.StartInline == start_inline && m.Damage != INT32_MAX &&
      m.NotedText == p.Text && m.NotedLength == len)
    keep =
        std::min(m.Marks.size(), static_cast<size_t>((m.Damage + kMarkStride - 1) / kMarkStride));
  m.Marks.resize(keep);
  m.Para = i;
  m.Line = 0;
  m.Start = 0;
  m.End = len;
  m.StartInline = start_inline;
  m.Used = ++marks_clock_;
  const LineWalk end = ExtendMarks(p, m);
  if (end.X > WrapWidth()) {
    m = LineMarks{};
    return false;
  }
  m.Text = p.Text;
  m.Damage = INT32_MAX;
  rec = TLineRecord{};
  rec.Start = 0;
  rec.End = len;
  rec.FullWidth = Clamp32(end.X);
  rec.StartStyle = start_inline;
  rec.FirstRun = 0;
  rec.TrailingStart = end.WordEnd;
  rec.WordWidth = Clamp32(end.WordX);
  rec.Spaces = end.WordSpaces;
  return true;
}

TLineGeometry TScrivLayout::MeasureLine(int32_t para, int32_t line, int32_t x_from, int32_t x_to) {
  const TParagraph& p = memo_.Table.Items(para);
  const TLineRecord rec = para::LineRecord(p, line);
  const LineMarks* m = MarksFor(para, line, p, rec);
  if (m == nullptr) return MeasureWhole(p, line);
  return MeasureMarked(p, rec, *m, line + 1 == para::LineCount(p), true, x_from, x_to);
}

TLineGeometry TScrivLayout::MeasureAt(int32_t para, int32_t line, int32_t pos) {
  const TParagraph& p = memo_.Table.Items(para);
  const TLineRecord rec = para::LineRecord(p, line);
  const LineMarks* m = MarksFor(para, line, p, rec);
  if (m == nullptr) return MeasureWhole(p, line);
  return MeasureMarked(p, rec, *m, line + 1 == para::LineCount(p), false, pos, pos + 1);
}

// Kept whole: alignment, justification and the window share the walk's state.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
TLineGeometry TScrivLayout::MeasureMarked(const TParagraph& p, const TLineRecord& rec,
                                          const LineMarks& m, bool last_line, bool by_x,
                                          int64_t from, int64_t to) {
  // Alignment and justification as MeasureWhole has them, from the walk at the last word.
  const int32_t trailing = std::clamp(rec.TrailingStart, rec.Start, rec.End);
  const LineWalk at_word = WalkTo(p, m, trailing);
  const int64_t free = std::max<int64_t>(0, AlignWidth() - at_word.X);
  const int32_t stretch = at_word.Spaces;
  const bool justify = memo_.GetJustified() && !last_line && stretch > 0;
  int64_t left = memo_.GetLeftMargin();
  if (!justify && memo_.GetAlignment() == TAlignment::taRightJustify) left += free;
  if (!justify && memo_.GetAlignment() == TAlignment::taCenter) left += free / 2;
  // The stretch points before a position are the spaces before it that lie before the last
  // word; the first ones take one pixel more.
  auto x_of = [&](const LineWalk& w) {
    int64_t x = left + w.X;
    if (justify) {
      const int64_t c = std::min(w.Spaces, stretch);
      x += c * (free / stretch) + std::min<int64_t>(c, free % stretch);
    }
    return Clamp32(x);
  };
  // The window's first position: by x, the last character starting at or before `from`.
  LineWalk w;
  if (by_x) {
    size_t k = 0;
    for (size_t lo = 0, hi = m.Marks.size(); lo < hi;) {
      const size_t mid = (lo + hi) / 2;
      if (x_of(m.Marks[mid]) <= from) {
        k = mid;
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    w = m.Marks[k];
  } else {
    w = WalkTo(p, m, static_cast<int32_t>(std::clamp<int64_t>(from, m.Start, m.End)));
  }
  if (by_x) {
    StyleWalker ahead(p, memo_.GetStaticFormat(), memo_.FontStyle(), w.Pos, w.Inline);
    while (w.Pos < m.End) {
      LineWalk next = w;
      Step(next, p.Text, ahead);
      if (x_of(next) > from) break;
      w = next;
    }
  }
  StyleWalker styles(p, memo_.GetStaticFormat(), memo_.FontStyle(), w.Pos, w.Inline);
  TLineGeometry g;
  g.Start = rec.Start;
  g.End = rec.End;
  g.First = w.Pos;
  g.FirstInline = w.Inline;
  g.X.push_back(x_of(w));
  while (w.Pos < m.End && (by_x ? g.X.back() < to : w.Pos < to)) {
    Step(w, p.Text, styles);
    g.X.push_back(x_of(w));
  }
  g.EndX = w.Pos == m.End ? g.X.back() : x_of(WalkTo(p, m, m.End));
  return g;
}

TLineGeometry TScrivLayout::MeasureWhole(const TParagraph& p, int32_t line) {
  const TLineRecord rec = para::LineRecord(p, line);
  TLineGeometry g;
  g.Start = g.First = rec.Start;
  g.End = rec.End;
  g.FirstInline = rec.StartStyle;
  g.X.reserve(static_cast<size_t>(rec.End - rec.Start) + 1);
  StyleWalker walk(p, memo_.GetStaticFormat(), memo_.FontStyle(), rec.Start, rec.StartStyle);
  std::vector<int32_t> stretch;  // the spaces in front of the last word
  int32_t x = 0;
  for (int32_t pos = rec.Start; pos < rec.End; ++pos) {
    g.X.push_back(x);
    const auto c = static_cast<uint8_t>(p.Text[pos]);
    const uint8_t style = walk.At(pos);
    if (walk.Toggle(c)) continue;
    if (c == '\t') {
      x = NextTab(x, style);
    } else if (c == ' ') {
      x += SpaceWidth(style);
      if (pos < rec.TrailingStart) stretch.push_back(pos - rec.Start);
    } else {
      x += CharWidth(c, style);
    }
  }
  g.X.push_back(x);
  // The width up to the last word, measured here so that a line not laid out yet aligns too.
  const auto trailing =
      static_cast<size_t>(std::clamp(rec.TrailingStart - rec.Start, 0, rec.End - rec.Start));
  const int32_t word_width = g.X[trailing];
  const int32_t free = std::max(0, AlignWidth() - word_width);
  const bool last = line + 1 == para::LineCount(p);
  const bool justify = memo_.GetJustified() && !last && !stretch.empty();
  int32_t left = memo_.GetLeftMargin();
  if (!justify && memo_.GetAlignment() == TAlignment::taRightJustify) left += free;
  if (!justify && memo_.GetAlignment() == TAlignment::taCenter) left += free / 2;
  // Justification spreads the free room over the stretch points, the first ones one more.
  const auto n = static_cast<int32_t>(stretch.size());
  int32_t extra = 0;
  size_t next = 0;
  for (size_t k = 0; k < g.X.size(); ++k) {
    g.X[k] += left + extra;
    if (justify && next < stretch.size() && static_cast<int32_t>(k) == stretch[next]) {
      const auto s = static_cast<int32_t>(next);
      extra += free / n + (s < free % n ? 1 : 0);
      ++next;
    }
  }
  g.EndX = g.X.back();
  return g;
}

}  // namespace scrivlet
