// Timings of the text core on a 10 MB source: loading, an insertion in its middle, and the
// Undo of that insertion; Replace All of 1M hits in 5 MB, on one line and over short lines,
// beside a plain std::string replace of the same text. On assembly sources of 1, 10.9 and
// 40 MB, highlighted and laid out with a fixed-width measurer: a keystroke in the middle, the
// heap the laid-out text holds, and a find that misses before and after the layout, each
// beside a plain std::string doing the same.
//
// Counters: "heap_per_byte" is the heap the loaded, laid-out text holds (allocated bytes
// before and after) per byte of the file.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "../test_support.h"
#include "asm_source.h"
#include "editor_control/scrivlet.h"

namespace {

const std::string& TenMegabyteSource() {
  static const std::string text = [] {
    std::string s;
    for (int i = 0; s.size() < 10u * 1024 * 1024; ++i)
      s +=
          "label" + std::to_string(i) + ":\tMOVLW 0x" + std::to_string(i % 256) + "  ; comment\r\n";
    return s;
  }();
  return text;
}

void Load(scrivlet::TScrivlet& s) {
  std::istringstream in(TenMegabyteSource());
  s.LoadFromStream(in);
}

void BM_Load10MB(benchmark::State& state) {
  scrivlet::TScrivlet s;
  TenMegabyteSource();  // built once, outside the timing
  for (auto _ : state) Load(s);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(TenMegabyteSource().size()));
}
BENCHMARK(BM_Load10MB)->Unit(benchmark::kMillisecond);

void BM_InsertInTheMiddle(benchmark::State& state) {
  scrivlet::TScrivlet s;
  Load(s);
  for (auto _ : state) {
    s.SetSelStart(s.CharCount() / 2);
    s.InsertTextBuf("inserted line\r\n");
    state.PauseTiming();
    s.Undo();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InsertInTheMiddle)->Unit(benchmark::kMicrosecond);

void BM_UndoOfTheInsertion(benchmark::State& state) {
  scrivlet::TScrivlet s;
  Load(s);
  for (auto _ : state) {
    state.PauseTiming();
    s.SetSelStart(s.CharCount() / 2);
    s.InsertTextBuf("inserted line\r\n");
    state.ResumeTiming();
    s.Undo();
  }
}
BENCHMARK(BM_UndoOfTheInsertion)->Unit(benchmark::kMicrosecond);

// 5 MB with 1M hits of "x": all on one line, or one on each of 1M short lines.
const std::string& ReplaceSource(bool one_line) {
  static const std::string line = [] {
    std::string s;
    for (int i = 0; i < 1000000; ++i) s += "x abc";
    return s;
  }();
  static const std::string lines = [] {
    std::string s;
    for (int i = 0; i < 1000000; ++i) s += "x a\r\n";
    return s;
  }();
  return one_line ? line : lines;
}

void BM_ReplaceAll(benchmark::State& state) {
  const bool one_line = state.range(0) != 0;
  const std::string& text = ReplaceSource(one_line);
  scrivlet::TScrivlet s;
  int32_t count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::istringstream in(text);
    s.LoadFromStream(in);
    state.ResumeTiming();
    count = s.ReplaceAll("x", "xy", false, false);
  }
  if (count != 1000000) state.SkipWithError("not every hit was replaced");
  state.SetLabel(one_line ? "one line" : "1M lines");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReplaceAll)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The baseline: the same replacement of a std::string holding the text, in one pass.
void BM_ReplaceAllStdString(benchmark::State& state) {
  const bool one_line = state.range(0) != 0;
  const std::string& text = ReplaceSource(one_line);
  int64_t count = 0;
  for (auto _ : state) {
    std::string out;
    count = 0;
    size_t from = 0;
    for (size_t at = text.find('x'); at != std::string::npos; at = text.find('x', from)) {
      out.append(text, from, at - from).append("xy");
      from = at + 1;
      ++count;
    }
    out.append(text, from, std::string::npos);
    benchmark::DoNotOptimize(out.data());
  }
  if (count != 1000000) state.SkipWithError("not every hit was replaced");
  state.SetLabel(one_line ? "one line" : "1M lines");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReplaceAllStdString)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// --- assembly sources of 1, 10.9 and 40 MB (the argument is the size in kB) ---

const std::string& SourceOfKb(int64_t kb) {
  static std::map<int64_t, std::string> sources;  // built once each, outside the timings
  auto it = sources.find(kb);
  if (it == sources.end())
    it = sources.emplace(kb, bench::AsmSource(static_cast<size_t>(kb) * 1000)).first;
  return it->second;
}

size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// A control that highlights with the assembly rules and lays out every change at once.
struct LaidOut {
  scrivlet::testing::FixedWidthMeasurer measurer;
  scrivlet::TScrivlet s;
  explicit LaidOut(bool lay_out) {
    bench::AddAsmRules(s);
    if (lay_out) scrivlet::testing::LayOutAtOnce(s, measurer, 800, 600);
  }
  void Load(const std::string& text) {
    std::istringstream in(text);
    s.LoadFromStream(in);
  }
};

// Text typed in the middle of the highlighted, laid-out text, then taken back with a deletion,
// by turns, so the text keeps its size.
void TypeAndTakeBackInTheMiddle(benchmark::State& state, std::string_view typed_text) {
  const std::string& text = SourceOfKb(state.range(0));
  LaidOut ours(true);
  ours.Load(text);
  const int32_t at = ours.s.CharCount() / 2;
  const int32_t length = static_cast<int32_t>(typed_text.size());
  bool typed = false;
  for (auto _ : state) {
    if (typed) {
      ours.s.Select(at + length, at);
      ours.s.InsertTextBuf({});
    } else {
      ours.s.SetSelStart(at);
      ours.s.InsertTextBuf(typed_text);
    }
    typed = !typed;
  }
}

// One keystroke.
void BM_KeystrokeInTheMiddle(benchmark::State& state) { TypeAndTakeBackInTheMiddle(state, "x"); }
BENCHMARK(BM_KeystrokeInTheMiddle)
    ->Arg(1000)
    ->Arg(10900)
    ->Arg(40000)
    ->Unit(benchmark::kMicrosecond);

// A line break: a paragraph split in the middle, then joined again.
void BM_LineBreakInTheMiddle(benchmark::State& state) { TypeAndTakeBackInTheMiddle(state, "\r\n"); }
BENCHMARK(BM_LineBreakInTheMiddle)
    ->Arg(1000)
    ->Arg(10900)
    ->Arg(40000)
    ->Unit(benchmark::kMicrosecond);

// The baseline: the same letter put into and taken out of the middle of a std::string.
void BM_KeystrokeInTheMiddleStdString(benchmark::State& state) {
  std::string text = SourceOfKb(state.range(0));
  const size_t at = text.size() / 2;
  bool typed = false;
  for (auto _ : state) {
    if (typed)
      text.erase(at, 1);
    else
      text.insert(at, 1, 'x');
    typed = !typed;
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_KeystrokeInTheMiddleStdString)
    ->Arg(1000)
    ->Arg(10900)
    ->Arg(40000)
    ->Unit(benchmark::kMicrosecond);

// The heap that the loaded, highlighted and laid-out text holds, per byte of the file.
void BM_HeapAfterTheLayout(benchmark::State& state) {
  const std::string& text = SourceOfKb(state.range(0));
  double per_byte = 0;
  for (auto _ : state) {
    const size_t before = HeapInUse();
    auto ours = std::make_unique<LaidOut>(true);
    ours->Load(text);
    per_byte = static_cast<double>(HeapInUse() - before) / static_cast<double>(text.size());
    state.PauseTiming();
    ours.reset();
    state.ResumeTiming();
  }
  state.counters["heap_per_byte"] = per_byte;
}
BENCHMARK(BM_HeapAfterTheLayout)
    ->Arg(1000)
    ->Arg(10900)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A find that misses, without regard to case, over the whole text: fresh from the load
// (argument 0) and after the whole layout (1).
void BM_FindThatMisses(benchmark::State& state) {
  const std::string& text = SourceOfKb(10900);
  const bool lay_out = state.range(0) != 0;
  LaidOut ours(lay_out);
  ours.Load(text);
  for (auto _ : state) {
    if (ours.s.FindText("zebra", true, true, false, false)) state.SkipWithError("found");
  }
  state.SetLabel(lay_out ? "after the layout" : "fresh");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_FindThatMisses)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The baseline: the same search over a std::string holding the text.
void BM_FindThatMissesStdString(benchmark::State& state) {
  const std::string& text = SourceOfKb(10900);
  const std::string key = "ZEBRA";
  auto same = [](char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
  };
  for (auto _ : state) {
    if (std::search(text.begin(), text.end(), key.begin(), key.end(), same) != text.end())
      state.SkipWithError("found");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_FindThatMissesStdString)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
