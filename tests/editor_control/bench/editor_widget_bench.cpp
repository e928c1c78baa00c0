// The editor widget on a 10 MB assembly source, each figure beside a baseline measured in
// the same run: a QPlainTextEdit with a QSyntaxHighlighter applying the same keyword,
// comment and string rules to the same text, in the same font and window size. Painting is
// rendering the viewport into an image, for both.
//
// Both widgets are shown (off screen) at 800 x 600 with both scroll bars, so that both paint
// the same viewport; "view_px" tells its size. Where QScintilla is installed, it joins the
// long-line benchmarks as a second baseline, with a lexer applying the same rules.
//
// Counters: "heap_MB" is the heap the loaded, painted text holds; "max_ms" the slowest
// keystroke; "max_slice_ms" the longest format slice; "pages" the pages painted and "lines"
// the top line they reached; "px_per_blink" the area a caret blink repaints, "cpu_ms_per_s"
// the CPU time an idle second costs and "max_gap_ms" the longest wait of the event loop.

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetrics>
#include <QImage>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench_common.h"
#include "editor_control/gui/editor_text.h"
#include "editor_control/gui/scrivlet_widget.h"

#ifdef QV_HAVE_QSCINTILLA
#include <Qsci/qscilexercustom.h>
#include <Qsci/qsciscintilla.h>
#endif

namespace {

constexpr int kWidth = 800, kHeight = 600;

// Shown off screen: a hidden widget is never told its size, and would paint another area.
void ShowOffScreen(QWidget& w) {
  w.setAttribute(Qt::WA_DontShowOnScreen);
  w.resize(kWidth, kHeight);
  w.show();
  QCoreApplication::processEvents();
}

struct Ours {
  scrivlet::gui::TScrivlet w;
  QImage image{kWidth, kHeight, QImage::Format_RGB32};
  explicit Ours(bench::Strings strings = bench::Strings::EndAtLineEnd) {
    w.SetFonts(bench::BenchFont(), bench::BenchFont());
    w.Memo().SetWordWrap(false);
    w.Memo().ScrollTime = 0;
    w.Memo().SetScrollBars(scrivlet::TScrollStyle::ssBoth);
    bench::AddAsmRules(w.Memo(), strings);
    ShowOffScreen(w);
  }
  QSize View() const { return w.viewport()->size(); }
  void Load() { Load(bench::TenMegabyteSource()); }
  void Load(const std::string& text) {
    std::istringstream in(text);
    w.Memo().LoadFromStream(in);
  }
  void Paint() { w.RenderClient(image); }
  // One "x" typed at the caret, then the repaint.
  void TypeX() {
    w.Input().KeyDown('X', 0);
    w.Input().KeyPress('x');
    Paint();
  }
  // What the format slices do while the user looks at the first screen.
  void FinishLayout() {
    while (w.Memo().FormatStep()) {
    }
  }
  // The 10 MB source laid out, the caret in its middle.
  void AtMiddle() {
    Load();
    FinishLayout();
    w.Memo().SetSelStart(w.Memo().CharCount() / 2);
    w.Memo().ScrollInView();
  }
};

struct Baseline {
  QPlainTextEdit edit;
  bench::AsmHighlighter* highlighter;
  QImage image{kWidth, kHeight, QImage::Format_RGB32};
  explicit Baseline(bench::Strings strings = bench::Strings::EndAtLineEnd)
      : highlighter(new bench::AsmHighlighter(edit.document(), strings)) {
    edit.setFont(bench::BenchFont());
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ShowOffScreen(edit);
  }
  QSize View() const { return edit.viewport()->size(); }
  void Load() { Load(bench::TenMegabyteSource()); }
  void Load(const std::string& t) { edit.setPlainText(scrivlet::gui::EditorTextToQt(t)); }
  // The 10 MB source, the caret in its middle.
  void AtMiddle() {
    Load();
    QTextCursor c(edit.document());
    c.setPosition(edit.document()->characterCount() / 2);
    edit.setTextCursor(c);
    edit.ensureCursorVisible();
  }
  void Paint() { edit.viewport()->render(&image); }
  void TypeX() {
    edit.insertPlainText("x");
    Paint();
  }
};

double Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Times each keystroke up to its repaint; the slowest is "max_ms".
template <typename Keystroke>
void TimeEachKeystroke(benchmark::State& state, Keystroke&& keystroke) {
  double longest = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    keystroke();
    longest = std::max(longest, Ms(std::chrono::steady_clock::now() - t0));
  }
  state.counters["max_ms"] = longest;
}

// --- from the load to the first painted screen ---

void BM_Ours_LoadToFirstScreen(benchmark::State& state) {
  bench::TenMegabyteSource();
  double heap = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const size_t before = bench::HeapInUse();
    auto ours = std::make_unique<Ours>();
    state.ResumeTiming();
    ours->Load();
    ours->Paint();
    state.PauseTiming();
    // The rest of the layout runs in slices after the first screen; the heap counts it too.
    ours->FinishLayout();
    heap = static_cast<double>(bench::HeapInUse() - before) / (1024.0 * 1024.0);
    ours.reset();
    state.ResumeTiming();
  }
  state.counters["heap_MB"] = heap;
}
BENCHMARK(BM_Ours_LoadToFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Baseline_LoadToFirstScreen(benchmark::State& state) {
  bench::TenMegabyteSource();
  double heap = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const size_t before = bench::HeapInUse();
    auto base = std::make_unique<Baseline>();
    state.ResumeTiming();
    base->Load();
    base->Paint();
    state.PauseTiming();
    heap = static_cast<double>(bench::HeapInUse() - before) / (1024.0 * 1024.0);
    base.reset();
    state.ResumeTiming();
  }
  state.counters["heap_MB"] = heap;
}
BENCHMARK(BM_Baseline_LoadToFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(2);

// --- one character typed in the middle, then the repaint ---

void BM_Ours_TypeInTheMiddleAndRepaint(benchmark::State& state) {
  Ours ours;
  ours.AtMiddle();
  TimeEachKeystroke(state, [&] { ours.TypeX(); });
}
BENCHMARK(BM_Ours_TypeInTheMiddleAndRepaint)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_Baseline_TypeInTheMiddleAndRepaint(benchmark::State& state) {
  Baseline base;
  base.AtMiddle();
  base.Paint();
  TimeEachKeystroke(state, [&] { base.TypeX(); });
}
BENCHMARK(BM_Baseline_TypeInTheMiddleAndRepaint)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// --- page down through the whole text, painting every page ---

void BM_Ours_PageDownThroughTheText(benchmark::State& state) {
  Ours ours;
  ours.Load();
  ours.FinishLayout();
  int64_t pages = 0;
  for (auto _ : state) {
    ours.w.Memo().SetVScroll(0);
    pages = 0;
    for (int32_t last = -1; ours.w.Memo().VertScroll() != last; ++pages) {
      last = ours.w.Memo().VertScroll();
      ours.w.Memo().VScrollCommand(scrivlet::TScrivlet::TScrollCode::scPageDown);
      ours.Paint();
    }
  }
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_Ours_PageDownThroughTheText)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Baseline_PageDownThroughTheText(benchmark::State& state) {
  Baseline base;
  base.Load();
  int64_t pages = 0;
  QScrollBar* bar = base.edit.verticalScrollBar();
  for (auto _ : state) {
    bar->setValue(0);
    pages = 0;
    for (int last = -1; bar->value() != last; ++pages) {
      last = bar->value();
      bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
      base.Paint();
    }
  }
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_Baseline_PageDownThroughTheText)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- a quote typed near the top, its string running on over the lines behind, then deleted ---
// Each keystroke is timed up to its repaint; the rescan that follows runs in the format
// slices (ours) before the next keystroke. The argument is the source's size in kB; its
// strings hold no ";", so the quote turns every string behind it inside out.
constexpr const char* kRunOnText = "text, not a comment";

void BM_Ours_UnmatchedQuoteOverLines(benchmark::State& state) {
  Ours ours(bench::Strings::RunOverLines);
  ours.Load(bench::AsmSource(static_cast<size_t>(state.range(0)) * 1000, kRunOnText));
  ours.FinishLayout();
  scrivlet::TScrivlet& m = ours.w.Memo();
  const int32_t at = m.ParagraphStart(1) + 1;  // behind the tab of the second line
  double longest = 0, longest_slice = 0;
  auto keystroke = [&](auto&& key) {
    const auto t0 = std::chrono::steady_clock::now();
    key();
    ours.Paint();
    const double ms = Ms(std::chrono::steady_clock::now() - t0);
    longest = std::max(longest, ms);
    return ms;
  };
  auto slices = [&] {
    for (bool more = true; more;) {
      const auto t0 = std::chrono::steady_clock::now();
      more = m.FormatStep();
      longest_slice = std::max(longest_slice, Ms(std::chrono::steady_clock::now() - t0));
    }
  };
  for (auto _ : state) {
    m.SetSelStart(at);
    double ms = keystroke([&] {
      ours.w.Input().KeyDown('2', scrivlet::ssShift);
      ours.w.Input().KeyPress('"');
    });
    state.PauseTiming();
    slices();
    state.ResumeTiming();
    ms += keystroke([&] {
      ours.w.Input().KeyDown(scrivlet::vk::kBack, 0);
      ours.w.Input().KeyPress('\b');
    });
    state.PauseTiming();
    slices();
    state.ResumeTiming();
    benchmark::DoNotOptimize(ms);
  }
  state.counters["max_ms"] = longest;
  state.counters["max_slice_ms"] = longest_slice;
}
BENCHMARK(BM_Ours_UnmatchedQuoteOverLines)
    ->Arg(4200)
    ->Arg(10900)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_Baseline_UnmatchedQuoteOverLines(benchmark::State& state) {
  Baseline base(bench::Strings::RunOverLines);
  base.Load(bench::AsmSource(static_cast<size_t>(state.range(0)) * 1000, kRunOnText));
  QTextDocument* doc = base.edit.document();
  const int at = doc->findBlockByNumber(1).position() + 1;
  base.Paint();
  double longest = 0;
  auto keystroke = [&](auto&& key) {
    const auto t0 = std::chrono::steady_clock::now();
    key();
    base.Paint();
    longest = std::max(longest, Ms(std::chrono::steady_clock::now() - t0));
  };
  for (auto _ : state) {
    QTextCursor c(doc);
    c.setPosition(at);
    base.edit.setTextCursor(c);
    keystroke([&] { base.edit.insertPlainText("\""); });
    keystroke([&] { base.edit.textCursor().deletePreviousChar(); });
  }
  state.counters["max_ms"] = longest;
}
BENCHMARK(BM_Baseline_UnmatchedQuoteOverLines)
    ->Arg(4200)
    ->Arg(10900)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(2)
    ->ReportAggregatesOnly(true);

// --- page down over the same number of pages in both, painting every page ---

constexpr int kPages = 5000;

void BM_Ours_PageDownSamePages(benchmark::State& state) {
  Ours ours;
  ours.Load();
  ours.FinishLayout();
  for (auto _ : state) {
    ours.w.Memo().SetVScroll(0);
    for (int i = 0; i < kPages; ++i) {
      ours.w.Memo().VScrollCommand(scrivlet::TScrivlet::TScrollCode::scPageDown);
      ours.Paint();
    }
  }
  state.counters["pages"] = kPages;
  state.counters["lines"] = ours.w.Memo().GetTopLine();
}
BENCHMARK(BM_Ours_PageDownSamePages)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);

void BM_Baseline_PageDownSamePages(benchmark::State& state) {
  Baseline base;
  base.Load();
  QScrollBar* bar = base.edit.verticalScrollBar();
  for (auto _ : state) {
    bar->setValue(0);
    for (int i = 0; i < kPages; ++i) {
      bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
      base.Paint();
    }
  }
  state.counters["pages"] = kPages;
  state.counters["lines"] = bar->value();
}
BENCHMARK(BM_Baseline_PageDownSamePages)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(2);

// --- a find that misses ---

void BM_Ours_FindThatMisses(benchmark::State& state) {
  Ours ours;
  ours.Load();
  for (auto _ : state)
    benchmark::DoNotOptimize(ours.w.Memo().FindText("not there", true, true, false, false));
}
BENCHMARK(BM_Ours_FindThatMisses)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Baseline_FindThatMisses(benchmark::State& state) {
  Baseline base;
  base.Load();
  for (auto _ : state) benchmark::DoNotOptimize(base.edit.document()->find("not there", 0));
}
BENCHMARK(BM_Baseline_FindThatMisses)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- one page painted, the same area in both ---

void BM_Ours_PaintPage(benchmark::State& state) {
  Ours ours;
  ours.AtMiddle();
  for (auto _ : state) ours.Paint();
  state.counters["view_px"] = ours.View().width() * ours.View().height();
  state.counters["rows"] = ours.View().height() / ours.w.Memo().LineHeight();
}
BENCHMARK(BM_Ours_PaintPage)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_Baseline_PaintPage(benchmark::State& state) {
  Baseline base;
  base.AtMiddle();
  for (auto _ : state) base.Paint();
  state.counters["view_px"] = base.View().width() * base.View().height();
  state.counters["rows"] = base.View().height() / QFontMetrics(bench::BenchFont()).lineSpacing();
}
BENCHMARK(BM_Baseline_PaintPage)->Unit(benchmark::kMicrosecond)->Iterations(200);

// --- one long line: "; " and "x abc" over and over, a comment of 5 or 20 MB ---
// The argument is the line's size in MB. The caret stands at the line's end, so the view is
// scrolled to the right.

std::string LongLine(int64_t megabytes) {
  std::string s = "; ";
  const auto n = static_cast<size_t>(megabytes) * 1000 * 1000 / 5;
  s.reserve(2 + n * 5);
  for (size_t i = 0; i < n; ++i) s += "x abc";
  return s;
}

void OursAtLongLineEnd(Ours& ours, int64_t megabytes) {
  ours.Load(LongLine(megabytes));
  ours.FinishLayout();
  ours.w.Memo().SetSelStart(ours.w.Memo().CharCount());
  ours.w.Memo().ScrollInView();
  ours.Paint();
}

void BaselineAtLongLineEnd(Baseline& base, int64_t megabytes) {
  base.Load(LongLine(megabytes));
  base.edit.moveCursor(QTextCursor::End);
  base.edit.ensureCursorVisible();
  base.Paint();
}

void BM_Ours_KeystrokeAtLongLineEnd(benchmark::State& state) {
  Ours ours;
  OursAtLongLineEnd(ours, state.range(0));
  TimeEachKeystroke(state, [&] { ours.TypeX(); });
}
BENCHMARK(BM_Ours_KeystrokeAtLongLineEnd)
    ->Arg(5)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_Baseline_KeystrokeAtLongLineEnd(benchmark::State& state) {
  Baseline base;
  BaselineAtLongLineEnd(base, state.range(0));
  TimeEachKeystroke(state, [&] { base.TypeX(); });
}
BENCHMARK(BM_Baseline_KeystrokeAtLongLineEnd)
    ->Arg(5)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_Ours_PaintLongLinePage(benchmark::State& state) {
  Ours ours;
  OursAtLongLineEnd(ours, state.range(0));
  for (auto _ : state) ours.Paint();
}
BENCHMARK(BM_Ours_PaintLongLinePage)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Baseline_PaintLongLinePage(benchmark::State& state) {
  Baseline base;
  BaselineAtLongLineEnd(base, state.range(0));
  for (auto _ : state) base.Paint();
}
BENCHMARK(BM_Baseline_PaintLongLinePage)
    ->Arg(5)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A click in the middle of the view: the character under it.
void BM_Ours_HitTestLongLine(benchmark::State& state) {
  Ours ours;
  OursAtLongLineEnd(ours, state.range(0));
  for (auto _ : state) {
    scrivlet::TScrivNavigator nav(ours.w.Memo());
    nav.SetFromPoint(kWidth / 2, ours.w.Memo().LineHeight() / 2);
    benchmark::DoNotOptimize(nav.Offset());
  }
}
BENCHMARK(BM_Ours_HitTestLongLine)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Baseline_HitTestLongLine(benchmark::State& state) {
  Baseline base;
  BaselineAtLongLineEnd(base, state.range(0));
  const int y = QFontMetrics(bench::BenchFont()).lineSpacing() / 2;
  for (auto _ : state)
    benchmark::DoNotOptimize(base.edit.cursorForPosition(QPoint(kWidth / 2, y)).position());
}
BENCHMARK(BM_Baseline_HitTestLongLine)
    ->Arg(5)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// --- the caret blinking in an idle editor at the long line's end ---
// The event loop runs for a second with the caret blinking every 100 ms; a timer that asks
// to run every 10 ms tells how long the loop was kept from it.

class PaintedArea : public QObject {
 public:
  int64_t Pixels = 0;
  int64_t Paints = 0;
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
        Pixels += static_cast<int64_t>(r.width()) * r.height();
      ++Paints;
    }
    return QObject::eventFilter(object, event);
  }
};

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void IdleWithBlinkingCaret(benchmark::State& state, QWidget& top, QWidget& focus,
                           QWidget& viewport) {
  QApplication::setCursorFlashTime(200);
  top.raise();
  top.activateWindow();
  QApplication::setActiveWindow(&top);
  focus.setFocus();
  QCoreApplication::processEvents();
  if (!focus.hasFocus()) state.SkipWithError("the editor has no focus: its caret does not blink");
  PaintedArea area;
  viewport.installEventFilter(&area);
  double cpu = 0, gap = 0;
  int64_t blinks = 0;
  for (auto _ : state) {
    area.Pixels = area.Paints = 0;
    QElapsedTimer clock;
    clock.start();
    int64_t last = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
      gap = std::max(gap, static_cast<double>(clock.elapsed() - last));
      last = clock.elapsed();
    });
    probe.start(10);
    const double cpu0 = ThreadCpuMs();
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    cpu =
        (ThreadCpuMs() - cpu0) * 1000.0 / static_cast<double>(std::max<qint64>(1, clock.elapsed()));
    blinks = area.Paints;
  }
  viewport.removeEventFilter(&area);
  state.counters["cpu_ms_per_s"] = cpu;
  state.counters["max_gap_ms"] = gap;
  state.counters["blinks"] = static_cast<double>(blinks);
  state.counters["px_per_blink"] =
      blinks > 0 ? static_cast<double>(area.Pixels) / static_cast<double>(blinks) : 0;
}

// Argument 0: the caret in the middle of the 10 MB source; 5: at the end of the 5 MB line.
void BM_Ours_IdleBlink(benchmark::State& state) {
  Ours ours;
  if (state.range(0) == 0) {
    ours.AtMiddle();
  } else {
    OursAtLongLineEnd(ours, state.range(0));
  }
  IdleWithBlinkingCaret(state, ours.w, ours.w, *ours.w.viewport());
}
BENCHMARK(BM_Ours_IdleBlink)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Baseline_IdleBlink(benchmark::State& state) {
  Baseline base;
  if (state.range(0) == 0) {
    base.AtMiddle();
  } else {
    BaselineAtLongLineEnd(base, state.range(0));
  }
  IdleWithBlinkingCaret(state, base.edit, base.edit, *base.edit.viewport());
}
BENCHMARK(BM_Baseline_IdleBlink)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(1);

#ifdef QV_HAVE_QSCINTILLA
// The same rules as a QScintilla lexer: ";" comments and quoted strings to the line end,
// the mnemonics as whole words without regard to case.
class AsmLexer : public QsciLexerCustom {
 public:
  enum { kDefault, kKeyword, kString, kComment };
  explicit AsmLexer(QObject* parent) : QsciLexerCustom(parent) {
    for (const char* k : bench::kMnemonics) keywords_.insert(k);
  }
  const char* language() const override { return "QV assembly"; }
  QString description(int style) const override { return style <= kComment ? "style" : ""; }
  QColor defaultColor(int style) const override {
    switch (style) {
      case kKeyword: return QColor(0x80, 0, 0);
      case kString: return QColor(0, 0x80, 0);
      case kComment: return Qt::gray;
      default: return Qt::black;
    }
  }
  QFont defaultFont(int style) const override {
    QFont f = bench::BenchFont();
    f.setBold(style == kKeyword);
    return f;
  }
  void styleText(int start, int end) override {
    QsciScintilla* e = editor();
    if (e == nullptr || end <= start) return;
    text_.resize(end - start + 1);
    e->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, start, end, text_.data());
    startStyling(start);
    int i = 0;
    const int n = end - start;
    auto run = [&](int to, int style) {
      setStyling(to - i, style);
      i = to;
    };
    while (i < n) {
      const char c = text_[i];
      int j = i;
      if (c == ';') {
        while (j < n && text_[j] != '\r' && text_[j] != '\n') ++j;
        run(j, kComment);
      } else if (c == '"') {
        ++j;
        while (j < n && text_[j] != '"' && text_[j] != '\r' && text_[j] != '\n') ++j;
        run(std::min(n, j + 1), kString);
      } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
        while (j < n && (std::isalnum(static_cast<unsigned char>(text_[j])) || text_[j] == '_'))
          ++j;
        word_.assign(text_.data() + i, static_cast<size_t>(j - i));
        for (char& ch : word_) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        run(j, keywords_.count(word_) != 0 ? kKeyword : kDefault);
      } else {
        run(i + 1, kDefault);
      }
    }
  }

 private:
  std::set<std::string> keywords_;
  std::string word_;
  std::vector<char> text_;
};

struct Scintilla {
  QsciScintilla edit;
  AsmLexer* lexer;
  QImage image{kWidth, kHeight, QImage::Format_RGB32};
  Scintilla() : lexer(new AsmLexer(&edit)) {
    edit.setLexer(lexer);
    edit.setWrapMode(QsciScintilla::WrapNone);
    edit.setMarginWidth(1, 0);
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit.SendScintilla(QsciScintillaBase::SCI_SETCARETPERIOD, 100);
    ShowOffScreen(edit);
  }
  QSize View() const { return edit.viewport()->size(); }
  void Load(const std::string& t) { edit.setText(scrivlet::gui::EditorTextToQt(t)); }
  void Paint() { edit.viewport()->render(&image); }
  void AtLongLineEnd(int64_t megabytes) {
    Load(LongLine(megabytes));
    edit.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    Paint();
  }
};

void BM_QScintilla_PaintPage(benchmark::State& state) {
  Scintilla sci;
  sci.Load(bench::TenMegabyteSource());
  sci.edit.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, sci.edit.length() / 2);
  for (auto _ : state) sci.Paint();
  state.counters["view_px"] = sci.View().width() * sci.View().height();
}
BENCHMARK(BM_QScintilla_PaintPage)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_QScintilla_KeystrokeAtLongLineEnd(benchmark::State& state) {
  Scintilla sci;
  sci.AtLongLineEnd(state.range(0));
  TimeEachKeystroke(state, [&] {
    sci.edit.SendScintilla(QsciScintillaBase::SCI_ADDTEXT, 1, "x");
    sci.Paint();
  });
}
BENCHMARK(BM_QScintilla_KeystrokeAtLongLineEnd)
    ->Arg(5)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_QScintilla_PaintLongLinePage(benchmark::State& state) {
  Scintilla sci;
  sci.AtLongLineEnd(state.range(0));
  for (auto _ : state) sci.Paint();
}
BENCHMARK(BM_QScintilla_PaintLongLinePage)
    ->Arg(5)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_QScintilla_HitTestLongLine(benchmark::State& state) {
  Scintilla sci;
  sci.AtLongLineEnd(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(
        sci.edit.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINT, kWidth / 2, 5));
}
BENCHMARK(BM_QScintilla_HitTestLongLine)
    ->Arg(5)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_QScintilla_IdleBlink(benchmark::State& state) {
  Scintilla sci;
  if (state.range(0) == 0) {
    sci.Load(bench::TenMegabyteSource());
    sci.edit.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, sci.edit.length() / 2);
  } else {
    sci.AtLongLineEnd(state.range(0));
  }
  IdleWithBlinkingCaret(state, sci.edit, sci.edit, *sci.edit.viewport());
}
BENCHMARK(BM_QScintilla_IdleBlink)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

}  // namespace

int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv); }
