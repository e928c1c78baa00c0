#pragma once
// The assembly source the editor benchmarks read, and the highlighting rules our control
// applies to it (keywords as whole words without regard to case, ";" comments to the line
// end, quoted strings). Free of Qt, so the text core's benchmark uses it too.

#include <string>

#include "editor_control/scrivlet.h"

namespace bench {

inline const char* const kMnemonics[] = {
    "MOVWF",  "MOVF",  "MOVLW",  "ADDWF", "ANDWF",  "CLRF", "CLRW",   "COMF",  "DECF",
    "DECFSZ", "INCF",  "INCFSZ", "IORWF", "RLF",    "RRF",  "SUBWF",  "SWAPF", "XORWF",
    "BCF",    "BSF",   "BTFSC",  "BTFSS", "ANDLW",  "CALL", "CLRWDT", "GOTO",  "IORLW",
    "RETLW",  "SLEEP", "XORLW",  "NOP",   "OPTION", "TRIS", "EQU",    "ORG",   "END"};

// An assembly source of at least `bytes` bytes. Its RETLW string holds `retlw_text`: with a
// ";" in it, a string opened by an unmatched quote ends in a comment a few lines further on;
// without, every string behind the quote turns inside out to the text's end.
inline std::string AsmSource(size_t bytes, const std::string& retlw_text = "text; not a comment") {
  std::string s;
  s.reserve(bytes + 256);
  for (int i = 0; s.size() < bytes; ++i) {
    s += "label" + std::to_string(i) + ":\tMOVLW\t0x" + std::to_string(i % 256) +
         "\t; load the count\r\n";
    s += "\tMOVWF\tPORTB\r\n\tDECFSZ\tcount,F\t; \"quoted\" in a comment\r\n";
    s += "\tRETLW\t\"" + retlw_text + "\"\r\n\tgoto\tlabel" + std::to_string(i) + "\r\n";
  }
  return s;
}

// How far a string with no closing quote reaches: to its line's end, or on over the lines
// behind it up to the next quote (as the IDE's editors have it).
enum class Strings { EndAtLineEnd, RunOverLines };

// Our control's rules: the same keywords bold, comments and strings.
inline void AddAsmRules(scrivlet::TScrivlet& s, Strings strings = Strings::EndAtLineEnd) {
  for (const char* k : kMnemonics)
    s.Keywords.AddKeyword(k, scrivlet::kWholeWord, scrivlet::kStyleBold, 1, 0, scrivlet::kNoColor,
                          0x800000);
  s.StartStopKeys.AddStartStopKey("\"", "\"", 0, 0, 3, 0, scrivlet::kNoColor, 0x008000,
                                  strings == Strings::EndAtLineEnd);
  s.StartStopKeys.AddStartStopKey(";", "", 0, 0, 2, 0, scrivlet::kNoColor, 0x808080, true);
}

}  // namespace bench
