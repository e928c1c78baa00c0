#pragma once
// The build messages of a tool's ".err" file, read once into records that the error list shows
// and the jumps use.
//
// tarn writes a message of a pass as one line:
//   <file>(<line>) Line <listing line>, <level> <number>, Pass <pass>: <text>
// The file is the name as tarn opened it, and a name may hold anything a folder or file name
// holds, commas and parentheses included. So the fields are found from the first place where
// "(<digits>) Line <digits>, <word> <digits>, Pass <digits>: " follows, not by splitting at a
// comma or a parenthesis. A line of any other form (a run's last words, a tool that writes
// its own form) keeps its text and names no file; it is still shown.

#include <string>
#include <string_view>
#include <vector>

namespace build_debug {

struct ErrorRecord {
  std::string Whole;  // the line as the tool wrote it, for the list
  std::string File;   // empty when the line names none
  int Line = -1;      // 1-based; -1 when the line gives none
  std::string Level;  // "Comment", "Warning", "Error", "Unknown"; empty when none is given
  int Number = -1;    // the message's number; -1 when none is given
  std::string Text;   // the message itself; the whole line for a line of another form

  bool IsError() const { return Level == "Error"; }
};

ErrorRecord ParseErrorLine(std::string_view line);
std::vector<ErrorRecord> ParseErrorLines(const std::vector<std::string>& lines);

// The index of the first record of level "Error" (warnings and comments are passed over); -1
// when there is none.
int FindErrorRecord(const std::vector<ErrorRecord>& records);

}  // namespace build_debug
