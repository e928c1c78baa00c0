// The ".err" lines read into records: file, line, level, number and text, with names that
// hold commas and parentheses. (The list once split a line at its first comma, so a folder
// named "a,b" gave no file, no line and no error to jump to.)

#include "build_debug/tools/error_records.h"

#include <gtest/gtest.h>

namespace build_debug {
namespace {

TEST(ErrorRecordsTest, EachLineGivesItsFileLineLevelNumberAndText) {
  struct Case {
    const char* line;
    const char* file;
    int line_number;
    const char* level;
    int number;
    const char* text;
  };
  // clang-format off
  const Case cases[] = {
      {"C:\\work\\blink.src(12) Line 40, Error 3, Pass 2: Symbol <COUNT> is not defined",
       "C:\\work\\blink.src", 12, "Error", 3, "Symbol <COUNT> is not defined"},
      {"C:/a/prog.src(17) Line 40, Error 3, Pass 2: Symbol <X> is not defined",
       "C:/a/prog.src", 17, "Error", 3, "Symbol <X> is not defined"},
      {"C:/a/prog.src(12) Line 30, Warning 101, Pass 2: Found label after column 1",
       "C:/a/prog.src", 12, "Warning", 101, "Found label after column 1"},
      {"C:/a/prog.src(14) Line 31, Comment 302, Pass 2: Page or bank bits set",
       "C:/a/prog.src", 14, "Comment", 302, "Page or bank bits set"},
      {"C:/a/my (old) prog.src(17) Line 40, Error 113, Pass 2: Symbol not previously defined (X)",
       "C:/a/my (old) prog.src", 17, "Error", 113, "Symbol not previously defined (X)"},
      // Commas in the folder and the name.
      {"/home/u/a,b/x.src(9) Line 9, Error 3, Pass 2: Symbol <y> is not defined",
       "/home/u/a,b/x.src", 9, "Error", 3, "Symbol <y> is not defined"},
      {"/p/a, Error 1, b/one,two.src(2) Line 5, Warning 7, Pass 1: w",
       "/p/a, Error 1, b/one,two.src", 2, "Warning", 7, "w"},
      // Parentheses that hold a number, before the line's own.
      {"/p/v(2)/prog(3).src(4) Line 6, Error 3, Pass 2: t", "/p/v(2)/prog(3).src", 4, "Error", 3, "t"},
      {"/p/(1) Line/q,(2).src(8) Line 8, Error 3, Pass 1: t", "/p/(1) Line/q,(2).src", 8, "Error", 3, "t"},
      {"/p/b)c(.src(5) Line 5, Error 3, Pass 2: text, with (commas), Error 9",
       "/p/b)c(.src", 5, "Error", 3, "text, with (commas), Error 9"},
      // No file: a message of the run's own.
      {"(3) Line 3, Error 21, Pass 1: Too many nested INCLUDE files", "", 3, "Error", 21,
       "Too many nested INCLUDE files"},
      {"x.src(1) Line 1, Unknown 5, Pass 2:", "x.src", 1, "Unknown", 5, ""},
      // A number beyond 32 bits is no line.
      {"prog.src(99999999999) Line 1, Error 1, Pass 1: too long a number", "prog.src", -1, "Error",
       1, "too long a number"},
      // Another form: the whole line is the text.
      {"Cannot open Source file", "", -1, "", -1, "Cannot open Source file"},
      {"tail without a file, Error 1, Pass 1: no parenthesis", "", -1, "", -1,
       "tail without a file, Error 1, Pass 1: no parenthesis"},
      {"Assembly stopped after 1000 errors", "", -1, "", -1, "Assembly stopped after 1000 errors"},
      {"", "", -1, "", -1, ""},
      // A tool that writes "<file>(<line>)" and its own words: still a file and a line.
      {"d,e/prog.bas(12): syntax error", "d,e/prog.bas", 12, "", -1,
       "d,e/prog.bas(12): syntax error"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ErrorRecord record = ParseErrorLine(c.line);
    EXPECT_EQ(record.Whole, c.line);
    EXPECT_EQ(record.File, c.file);
    EXPECT_EQ(record.Line, c.line_number);
    EXPECT_EQ(record.Level, c.level);
    EXPECT_EQ(record.Number, c.number);
    EXPECT_EQ(record.Text, c.text);
  }
}

TEST(ErrorRecordsTest, TheFirstErrorIsFoundPastWarningsAndOtherLines) {
  const std::vector<std::string> warnings = {
      "a,b/p.src(12) Line 30, Warning 101, Pass 2: Found label after column 1",
      "a,b/p.src(14) Line 31, Comment 302, Pass 2: Page or bank bits set",
      "tail without a level, Error 1, Pass 1: no parenthesis",
  };
  EXPECT_EQ(FindErrorRecord(ParseErrorLines(warnings)), -1);
  EXPECT_EQ(FindErrorRecord({}), -1);
  std::vector<std::string> lines = warnings;
  lines.push_back("a,b/p.src(17) Line 40, Error 3, Pass 2: Symbol <X> is not defined");
  lines.push_back("a,b/p.src(18) Line 41, Error 3, Pass 2: Symbol <Y> is not defined");
  const std::vector<ErrorRecord> records = ParseErrorLines(lines);
  ASSERT_EQ(records.size(), lines.size());
  EXPECT_EQ(FindErrorRecord(records), 3);
  EXPECT_EQ(records[3].Line, 17);
}

}  // namespace
}  // namespace build_debug
