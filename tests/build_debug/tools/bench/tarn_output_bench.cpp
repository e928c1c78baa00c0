// What the end of an assemble costs the IDE: the bridge reading back tarn's ".map", ".obj" and
// ".sym" of a large source, beside a plain read of the same three files' bytes (the floor that
// no parser can go under). The source is the shape of bench/tarn/generate_source.py in the
// IDE's own syntax: 8,000 EQU symbols and about 15,750 lines a scale, 1,200 program words.
//
//   build-bench/tests/build_debug/tools/tarn_output_bench
//
// Scale 4 gives 32,000 symbols in 63,000 lines; scale 64, 512,000 symbols in 1M lines.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "generated_source.h"
#include "tarn_harness.h"

namespace build_debug {
namespace {

// One assembled source per scale, for the whole run.
TarnSession& Assembled(int scale) {
  static std::map<int, std::unique_ptr<TarnSession>> sessions;
  std::unique_ptr<TarnSession>& session = sessions[scale];
  if (!session) {
    session = std::make_unique<TarnSession>();
    session->PlaceRealTarn();
    if (!session->tarn.TARN_Init(session->tool_folder)) throw std::runtime_error("no tarn");
    const std::string source = session->WriteSource(
        "big.src", GeneratedSource(scale, "; benchmark source, scale " + std::to_string(scale),
                                   "the loop above waits for the flag, then moves on"));
    const int code = session->tarn.TarnAssemble(source, false);
    if (code != 0 && code != 2) throw std::runtime_error("tarn: " + std::to_string(code));
  }
  return *session;
}

void BM_ReadTarnOutputs(benchmark::State& state) {
  TarnSession& s = Assembled(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const bool read = s.tarn.ReadTarnMap() && s.tarn.ReadTarnObj() && s.tarn.ReadTarnSym();
    if (!read) state.SkipWithError("a file was not read");
    benchmark::ClobberMemory();
  }
  state.counters["symbols"] = static_cast<double>(s.tarn.Symbols().size());
}

// The floor: the three files' bytes read with one read each.
void BM_ReadBytesOnly(benchmark::State& state) {
  TarnSession& s = Assembled(static_cast<int>(state.range(0)));
  std::size_t total = 0;
  for (auto _ : state) {
    total = 0;
    for (const char* extension : {".map", ".obj", ".sym"}) {
      std::FILE* f = std::fopen((s.tarn.OutputBase() + extension).c_str(), "rb");
      if (f == nullptr) {
        state.SkipWithError("a file is missing");
        break;
      }
      std::fseek(f, 0, SEEK_END);
      std::string bytes(static_cast<std::size_t>(std::ftell(f)), '\0');
      std::fseek(f, 0, SEEK_SET);
      total += std::fread(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
      benchmark::DoNotOptimize(bytes.data());
    }
  }
  state.counters["bytes"] = static_cast<double>(total);
}

BENCHMARK(BM_ReadTarnOutputs)->Arg(4)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadBytesOnly)->Arg(4)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace build_debug

BENCHMARK_MAIN();
