#pragma once
// A large assembly source for the measurements of an assemble: the shape of
// bench/tarn/generate_source.py in the IDE's own syntax, 8,000 EQU symbols and about 15,750
// lines a scale, 1,200 program words.

#include <cstdio>
#include <string>

namespace build_debug {

// `heading` is the source's first line, without its line end; `comment` ends each comment line
// ("; comment line <n>: <comment>").
inline std::string GeneratedSource(int scale, const std::string& heading, const char* comment) {
  constexpr int kLinesPerScale = 15'750;
  constexpr int kEqusPerScale = 8'000;
  constexpr int kEmittingCalls = 600;
  std::string s = heading + "\n        DEVICE  QV48BD\n        FREQ    4_000_000\n";
  s += "SKIPJ   MACRO   reg, bit, dest\n        SB      reg.bit\n        JMP     dest\n"
       "        ENDM\n"
       "NOTE    MACRO   value\n; value is written down, nothing is emitted\n        ENDM\n";
  const int equs = kEqusPerScale * scale;
  char line[96];
  for (int i = 0; i < equs; ++i) {
    std::snprintf(line, sizeof line, "S%06d  EQU     0x%02X\n", i, 8 + i % 24);
    s += line;
  }
  s += "        ORG     0\n";
  const int body = kLinesPerScale * scale - (10 + equs + 1) - 1;
  const int stride = body / kEmittingCalls;
  int calls = 0;
  for (int i = 0; i < body; ++i) {
    if (calls < kEmittingCalls && i % stride == 0) {
      std::snprintf(line, sizeof line, "L%04d   SKIPJ   S%06d,%d,L%04d\n", calls, calls % equs,
                    calls % 8, calls);
      ++calls;
    } else if (i % 2 == 0) {
      std::snprintf(line, sizeof line, "; comment line %d: %s\n", i, comment);
    } else {
      std::snprintf(line, sizeof line, "        NOTE    S%06d\n", i % equs);
    }
    s += line;
  }
  return s + "        END\n";
}

}  // namespace build_debug
