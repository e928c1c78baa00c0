#include "build_debug/tools/error_records.h"

#include <cstdint>
#include <optional>
#include <tuple>

namespace build_debug {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// digit { digit }: the number, or -1 when it is beyond 32 bits; at moves past the digits.
bool TakeNumber(std::string_view text, std::size_t& at, int& number) {
  const std::size_t start = at;
  std::int64_t value = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at)
    if (value <= INT32_MAX) value = value * 10 + (text[at] - '0');
  number = value > INT32_MAX ? -1 : static_cast<int>(value);
  return at > start;
}

bool TakeLiteral(std::string_view text, std::size_t& at, std::string_view literal) {
  if (text.substr(at, literal.size()) != literal) return false;
  at += literal.size();
  return true;
}

// letter { letter }
bool TakeWord(std::string_view text, std::size_t& at, std::string& word) {
  const std::size_t start = at;
  while (at < text.size() && IsLetter(text[at])) ++at;
  word = text.substr(start, at - start);
  return at > start;
}

// "(" line ") Line " listing ", " level " " number ", Pass " pass ":" [" "] text, read from
// the "(" at open.
std::optional<ErrorRecord> MatchMessage(std::string_view line, std::size_t open) {
  ErrorRecord record;
  int listing = 0;
  int pass = 0;
  std::size_t at = open + 1;
  if (!TakeNumber(line, at, record.Line) || !TakeLiteral(line, at, ") Line ") ||
      !TakeNumber(line, at, listing) || !TakeLiteral(line, at, ", ") ||
      !TakeWord(line, at, record.Level) || !TakeLiteral(line, at, " ") ||
      !TakeNumber(line, at, record.Number) || !TakeLiteral(line, at, ", Pass ") ||
      !TakeNumber(line, at, pass) || !TakeLiteral(line, at, ":"))
    return std::nullopt;
  std::ignore = TakeLiteral(line, at, " ");
  record.File = line.substr(0, open);
  record.Text = line.substr(at);
  return record;
}

// A tool of its own form that still begins with "<file>(<line>)": the jump works, no level is
// told.
std::optional<ErrorRecord> MatchFileAndLine(std::string_view line, std::size_t open) {
  ErrorRecord record;
  std::size_t at = open + 1;
  if (!TakeNumber(line, at, record.Line) || !TakeLiteral(line, at, ")")) return std::nullopt;
  if (at < line.size() && line[at] != ' ' && line[at] != ':' && line[at] != ',')
    return std::nullopt;
  record.File = line.substr(0, open);
  record.Text = line;
  return record;
}

}  // namespace

ErrorRecord ParseErrorLine(std::string_view line) {
  std::optional<ErrorRecord> record;
  for (std::size_t open = line.find('('); open != std::string_view::npos && !record;
       open = line.find('(', open + 1))
    record = MatchMessage(line, open);
  for (std::size_t open = line.find('('); open != std::string_view::npos && !record;
       open = line.find('(', open + 1))
    record = MatchFileAndLine(line, open);
  if (!record) {
    record.emplace();
    record->Text = line;
  }
  record->Whole = line;
  return *record;
}

std::vector<ErrorRecord> ParseErrorLines(const std::vector<std::string>& lines) {
  std::vector<ErrorRecord> records;
  records.reserve(lines.size());
  for (const std::string& line : lines) records.push_back(ParseErrorLine(line));
  return records;
}

int FindErrorRecord(const std::vector<ErrorRecord>& records) {
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].IsError()) return static_cast<int>(i);
  return -1;
}

}  // namespace build_debug
