// libFuzzer target over the readers of tarn's output files: the binary ".map", the BIN16
// ".obj" with its trailer, the ".sym" cross-reference, the ".err" lines and the ".lst"
// listing. The first byte of an input names the file (its value modulo 5: map, obj, sym, err,
// lst); the rest is the file. Any file is read or refused, never a crash or a read outside
// it; what a reader accepted stays inside the image's bounds.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "build_debug/tools/error_records.h"
#include "build_debug/tools/tarn_output.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void ReadMap(std::string_view bytes) {
  build_debug::TarnReadBack read_back;
  if (!build_debug::ParseTarnMap(bytes, read_back)) return;
  Check(read_back.MapRecords.size() * build_debug::kMapRecordBytes <= bytes.size());
  static_cast<void>(build_debug::DeviceSizeOf(read_back));
}

// The map header's word 3 (the last program word) comes first, as two bytes.
void ReadObj(std::string_view bytes) {
  build_debug::TarnReadBack read_back;
  if (bytes.size() < 2) return;
  read_back.MapHeader[3] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[0]) |
                                                     static_cast<std::uint8_t>(bytes[1]) << 8);
  bytes.remove_prefix(2);
  static_cast<void>(build_debug::ParseTarnObj(bytes, read_back));
  static_cast<void>(build_debug::ParseObjTrailer(bytes, read_back));
}

void ReadSym(std::string_view text) {
  build_debug::TarnReadBack read_back;
  if (!build_debug::ParseTarnSym(text, read_back)) return;
  Check(read_back.Symbols.size() <= text.size());
}

void ReadErr(std::string_view text) {
  const std::vector<std::string> lines = build_debug::TextLines(text);
  const std::vector<build_debug::ErrorRecord> records = build_debug::ParseErrorLines(lines);
  Check(records.size() == lines.size());
  const int index = build_debug::FindErrorRecord(records);
  Check(index >= -1 && index < static_cast<int>(lines.size()));
  for (std::size_t i = 0; i < records.size(); ++i) {
    const build_debug::ErrorRecord& record = records[i];
    Check(record.Whole == lines[i]);
    Check(record.Line >= -1 && record.Number >= -1);
    // The file is where the line begins and the text where it ends (the whole line when the
    // line has no message of tarn's form).
    const std::string_view whole = lines[i];
    Check(whole.substr(0, record.File.size()) == record.File);
    Check(record.Text.size() <= whole.size() &&
          whole.substr(whole.size() - record.Text.size()) == record.Text);
  }
}

void ReadLst(std::string_view text) {
  const std::vector<std::string> listing = build_debug::TextLines(text);
  std::vector<std::string> fields;
  for (const std::string& line : listing) {
    build_debug::SplitTokens(line, fields, 0);
    if (!fields.empty()) static_cast<void>(build_debug::ParseHex(fields.front()));
  }
  for (int number : {-1, 0, 1, 2, 10, 100, 65535}) {
    const int found = build_debug::ListingLineOf(listing, number);
    Check(found == -1 || (found >= 1 && found <= static_cast<int>(listing.size())));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 5) {
    case 0: ReadMap(file); break;
    case 1: ReadObj(file); break;
    case 2: ReadSym(file); break;
    case 3: ReadErr(file); break;
    default: ReadLst(file); break;
  }
  return 0;
}
