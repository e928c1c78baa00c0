// Both passes must place every statement at the same address: the object is pass 2's, while
// forward references carry pass 1's addresses. The cases below once made the passes disagree,
// so that a jump encoded one address and the listing showed its label at another, with exit 0.
// Each source is run as the IDE runs tarn, as written and with a blank line or a comment added
// (the outcome once depended on the count of listing lines).

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using tarn_test::ReadFile;
using tarn_test::RunTarnExe;
using tarn_test::TempFolder;
using tarn_test::WriteFile;

using tarn_test::kQuietIdeHeader;
using tarn_test::ListedCode;

struct PhaseCase {
  const char* name;
  // "@" stands alone on the line where a variant adds a blank line or a comment.
  const char* body;
  int exit_code;
  // Every code line of the listing but the DEVICE line, as "address word".
  std::vector<std::string> code;
  // The error file's lines after the file name ("(source line) Line listing line, ..."); none
  // for a clean run.
  std::vector<std::string> errors;
};

const PhaseCase kPhaseCases[] = {
    // Pass 1 meets LATER only after the block: the block is assembled, in both passes.
    {"forward IFNDEF",
     "\tIFNDEF LATER\n\tNOP\n\tENDIF\n@\n\tJMP target\nLATER\tEQU 1\ntarget\tNOP\n",
     0,
     {"0000 0000", "0001 0A02", "0002 0000"},
     {}},
    {"forward IFDEF",
     "\tIFDEF LATER\n\tNOP\n\tENDIF\n@\n\tJMP target\nLATER\tEQU 1\ntarget\tNOP\n",
     0,
     {"0000 0A01", "0001 0000"},
     {}},
    // The usual guard of a file that may be read twice.
    {"guard",
     "\tIFNDEF GUARD\nGUARD\tEQU 1\nstart\tNOP\n\tENDIF\n@\n\tJMP start\n",
     0,
     {"0000 0000", "0001 0A00"},
     {}},
    // Defined before the first line, in both passes.
    {"name defined by the run",
     "\tIFDEF __TARN\n\tNOP\n\tENDIF\n@\n\tJMP target\ntarget\tNOP\n",
     0,
     {"0000 0000", "0001 0A02", "0002 0000"},
     {}},
    // A register name enters the symbol table where it is first used (RA is register 5).
    {"register name",
     "\tIFNDEF RA\n\tNOP\n\tENDIF\n@\n\tJMP target\n\tDW RA\ntarget\tNOP\n",
     0,
     {"0000 0000", "0001 0A03", "0002 0005", "0003 0000"},
     {}},
    // Each expansion numbers its LOCAL names on: both passes must expand the same calls.
    {"LOCAL labels",
     "MX\tMACRO\n\tLOCAL L\nL\tNOP\n\tJMP L\n\tENDM\n\tIFNDEF LATER\n\tMX\n\tENDIF\n@\n\tMX\n"
     "LATER\tEQU 1\n",
     0,
     {"0000 0000", "0001 0A00", "0002 0000", "0003 0A02"},
     {}},
    // A "?" argument is worked out from what pass 1 knows (LATER is 0 there): the expansion
    // differs between the passes, and the label after it cannot keep its address.
    {"label moved by an expansion",
     "MX\tMACRO n\n\tIF n\n\tNOP\n\tENDIF\n\tENDM\n\tJMP target\n@\n\tMX ?LATER\ntarget\tNOP\n"
     "LATER\tEQU 1\n",
     1,
     {},
     {"Error 77, Pass 2: Phase error: value of <target> differs between passes"}},
    // The reverse: pass 2 never meets the label that the jump was given.
    {"label of pass 1 only",
     "MX\tMACRO n\n\tIF n\nlbl\tNOP\n\tENDIF\n\tENDM\n\tJMP lbl\n@\n\tMX ?1-LATER\n"
     "LATER\tEQU 1\n",
     1,
     {},
     {"Error 77, Pass 2: Phase error: value of <lbl> differs between passes"}},
};

// The source of a case with the "@" line replaced by `insert` (a line or nothing).
std::string Source(const PhaseCase& c, const std::string& insert) {
  std::string body = c.body;
  size_t at = body.find("@\n");
  body.replace(at, 2, insert);
  return kQuietIdeHeader + body + "\tEND\n";
}

// The error file's lines without the file name and the line numbers.
std::vector<std::string> ErrorTexts(const std::string& errors) {
  static const std::regex kPrefix(R"(^p\.asm\(\d+\) Line \d+, )");
  std::vector<std::string> texts;
  std::istringstream in(errors);
  std::string line;
  while (std::getline(in, line)) texts.push_back(std::regex_replace(line, kPrefix, ""));
  return texts;
}

TEST(TarnPasses, AgreeOnEveryAddress) {
  for (const PhaseCase& c : kPhaseCases) {
    for (const char* insert : {"", "\n", "; a note\n"}) {
      TempFolder dir;
      WriteFile(dir / "p.asm", Source(c, insert));
      auto r = RunTarnExe({"/F", "BIN16", "/E", "KESTRIAN", "p.asm"}, dir.path().string());
      SCOPED_TRACE(std::string(c.name) + " with \"" + insert + "\"");
      EXPECT_EQ(r.exit_code, c.exit_code) << r.output;
      if (!c.code.empty()) {
        EXPECT_EQ(ListedCode(ReadFile(dir / "p.lst")), c.code);
      }
      std::vector<std::string> errors = ErrorTexts(ReadFile(dir / "p.err"));
      // Pass 1 cannot see the difference: each message of pass 2 stands once.
      EXPECT_EQ(errors, c.errors);
    }
  }
}

}  // namespace
