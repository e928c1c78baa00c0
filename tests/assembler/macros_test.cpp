#include "assembler/macros.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/driver.h"
#include "source_harness.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using harness::SourceHarness;
using harness::TempFolder;
using Records = std::vector<std::string>;

const fs::path kFixtures = fs::path(TARN_FIXTURES) / "sources";

class MacrosTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  SourceHarness h_;

  void Source(const std::string& text) {
    h_.SetSource(folder_.Write("main.asm", text), folder_.path());
  }
  void Fixture(const std::string& name) { h_.SetSource(kFixtures / name, folder_.path()); }
};

TEST_F(MacrosTest, ExpansionWithLocalNamesArgumentsAndExitm) {
  Fixture("macros.asm");
  ASSERT_TRUE(h_.Assemble());
  // Pass 2 gives the local names of pass 1 (the harness reports a MISMATCH otherwise).
  EXPECT_EQ(h_.records, (Records{
                            "start:",
                            "??0000:",
                            "macros.asm(20) DW 1,2",
                            "start?pair1:next:",
                            "macros.asm(20) JNZ 0",
                            "macros.asm(20) DW 1",
                            "??0001:",
                            "macros.asm(21) DW 3,4",
                            "start?pair2:next:",
                            "macros.asm(21) JNZ 3",
                            "macros.asm(21) DW 4",
                            "macros.asm(22) DW 3",
                            "macros.asm(22) DW 7",
                            "macros.asm(23) DW 1",
                            "macros.asm(23) DW 5,6",
                            "macros.asm(24) DW 2",
                            "macros.asm(24) DW 97",
                            "macros.asm(25) DW 1",
                            "macros.asm(25) DW 5",
                            "macros.asm(26) DW 1",
                            "macros.asm(27) DW 99",
                        }));
  EXPECT_EQ(h_.Errors(), 0);
  EXPECT_EQ(h_.run.sources.last_global_label, "start");
  EXPECT_FALSE(InMacroExpansion(h_.run));

  const MacroRecord* pair = FindMacro(h_.run, "PAIR");
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->declared_count, 2);
  EXPECT_EQ(pair->local_count, 1);
  EXPECT_EQ(pair->body, (Records{"`0   DW \\1, \\2\n", ":next   JNZ `0\n", "        DW :next\n",
                                 "        ENDM\n"}));
  EXPECT_EQ(FindMacro(h_.run, "any")->declared_count, -1);
}

TEST_F(MacrosTest, ReptWithIterationNumberNestingAndInsideAMacro) {
  Fixture("rept.asm");
  ASSERT_TRUE(h_.Assemble());
  EXPECT_EQ(h_.records, (Records{
                            "rept.asm(3) DW 1",
                            "rept.asm(4) DW 2",
                            "rept.asm(4) DW 3",
                            "rept.asm(10) DW 1",
                            "rept.asm(11) DW 2",
                            "rept.asm(12) DW 11",
                            "rept.asm(13) DW 1",
                            "rept.asm(13) DW 2",
                            "rept.asm(13) DW 12",
                            "rept.asm(19) DW 7",
                            "rept.asm(19) DW 8",
                            "rept.asm(19) DW 9",
                            "??0000:",
                            "rept.asm(25) DW 1",
                            "??0001:",
                            "rept.asm(26) DW 2",
                            "rept.asm(30) DW 0",
                        }));
  EXPECT_EQ(h_.Errors(), 1);
  EXPECT_TRUE(h_.Printed("rept.asm(27) Line 54, Error 47, Pass 2: REPT count exceed limit"));
  EXPECT_FALSE(ReptActive(h_.run));
}

TEST_F(MacrosTest, ArgumentCountFailsSilentlyInPassOneAndReports16InPassTwo) {
  Source("two MACRO a, b\n DW a\n DW b\n ENDM\n two 1, 2, 3\n DW 9\n END\n");
  ASSERT_TRUE(h_.RunPass(1));
  EXPECT_EQ(h_.failed_lines, std::vector<int>{5});
  EXPECT_EQ(h_.Errors(), 0);
  ASSERT_TRUE(h_.RunPass(2));
  EXPECT_EQ(h_.Errors(), 1);
  EXPECT_TRUE(h_.Printed("main.asm(5) Line 5, Error 16, Pass 2: Macro arguments do not match"));
  // The expansion goes on in pass 2.
  EXPECT_EQ(h_.records, (Records{"main.asm(5) DW 1", "main.asm(5) DW 2", "main.asm(6) DW 9"}));
}

TEST_F(MacrosTest, DeclaredCountAsANumber) {
  Source("mac MACRO 2\n DW \\2, \\1\n ENDM\n mac 4, 5\n END\n");
  ASSERT_TRUE(h_.Assemble());
  EXPECT_EQ(FindMacro(h_.run, "mac")->declared_count, 2);
  EXPECT_EQ(h_.records, Records{"main.asm(4) DW 5,4"});
}

TEST_F(MacrosTest, DefinitionErrors) {
  Source("m MACRO a, 3\n DW a\n ENDM\n END\n");
  ASSERT_TRUE(h_.RunPass(1));
  EXPECT_TRUE(h_.Printed("main.asm(1) Line 1, Error 14, Pass 1: Bad argument <3>"));

  h_.console.str("");
  Source("m MACRO\n DW 1\n END\n");
  ASSERT_TRUE(h_.RunPass(1));
  EXPECT_TRUE(h_.Printed("Error 17, Pass 1: Unmatched MACRO"));
  EXPECT_EQ(h_.run.macros.macros.count("M"), 0u);
}

TEST_F(MacrosTest, MoreThanTwentyArgumentsAreRefused) {
  std::string args = "1";
  for (int i = 2; i <= 21; ++i) {
    args += ',';
    args += std::to_string(i);
  }
  Source("mac MACRO\n DW \\0\n ENDM\n mac " + args + "\n mac 1,2\n END\n");
  ASSERT_TRUE(h_.Assemble());
  EXPECT_TRUE(h_.Printed("main.asm(4) Line 4, Error 6, Pass 2: Too many operands"));
  EXPECT_EQ(h_.records, Records{"main.asm(5) DW 2"});
}

// Reaching the depth limit ends the run in pass 1: a macro that calls itself twice would
// otherwise expand 2^1000 times in pass 2.
TEST_F(MacrosTest, EndlessRecursionEndsTheRunAtTheDepthLimit) {
  for (const char* body : {" r\n", " r\n r\n"}) {
    Source(std::string("r MACRO\n") + body + " ENDM\n r\n DW 1\n END\n");
    EXPECT_FALSE(h_.RunPass(1)) << body;
    EXPECT_EQ(h_.exit_code, 1);
    EXPECT_EQ(h_.Errors(), 1);
    EXPECT_TRUE(h_.Printed("Line 1004, Error 15, Pass 1: Bad MACRO expression"))
        << h_.console.str();
  }
}

TEST_F(MacrosTest, RecursionEndedByTheMacroItself) {
  // Each expansion keeps its own arguments, so the outer one still sees its own after the inner.
  Source("down MACRO n\n REPT n\n DW n\n down n-1\n ENDR\n ENDM\n down 2\n END\n");
  ASSERT_TRUE(h_.Assemble());
  EXPECT_EQ(h_.records, (Records{"main.asm(7) DW 2", "main.asm(7) DW 1", "main.asm(7) DW 2",
                                 "main.asm(7) DW 1"}));
  EXPECT_EQ(h_.Errors(), 0);
}

TEST_F(MacrosTest, ReptLimits) {
  std::string nested;
  for (int i = 0; i < 11; ++i) nested += " REPT 1\n";
  nested += " DW 5\n";
  for (int i = 0; i < 11; ++i) nested += " ENDR\n";
  Source(nested + " DW 6\n END\n");
  ASSERT_TRUE(h_.Assemble());
  EXPECT_EQ(h_.records, (Records{"main.asm(12) DW 5", "main.asm(24) DW 6"}));
  EXPECT_EQ(h_.Errors(), 1);
  EXPECT_TRUE(h_.Printed("main.asm(11) Line 11, Error 47, Pass 2: REPT count exceed limit"));

  // More lines than the store holds: the block runs once, as read.
  std::string text = " REPT 2\n";
  for (int i = 0; i < 600; ++i) text += " DW " + std::to_string(i) + "\n";
  Source(text + " ENDR\n DW 1000\n END\n");
  ASSERT_TRUE(h_.Assemble());
  EXPECT_EQ(h_.Errors(), 1);
  ASSERT_EQ(h_.records.size(), 601u);
  EXPECT_EQ(h_.records.back(), "main.asm(603) DW 1000");
}

TEST_F(MacrosTest, ReptWhoseEndrIsLostIsFatal) {
  // The ENDR is read on the first run only; the replay cannot find it again.
  ReptState rept;
  std::string line;
  h_.run.macros.file_rept.active = true;
  rept.active = true;
  rept.lines = {" REPT 2\n", " DW 1\n"};
  rept.replay = 2;
  rept.levels.push_back({2, 1, 1});
  EXPECT_THROW(ReplayReptLine(h_.run, rept, &line), TarnExit);
  EXPECT_TRUE(h_.Printed("\nFATAL Error executing REPT directive"));
}

std::string CopiedLine(TarnRun& run, const Expansion& e, std::string_view stored) {
  std::string line = "the previous line, longer than any copy below";
  CopyBodyLine(run, e, stored, &line);
  return line;
}

struct CopyCase {
  const char* stored;
  const char* expected;
};

TEST_F(MacrosTest, BodyLineCopier) {
  MacroRecord macro;
  Expansion e;
  e.macro = &macro;
  e.arguments = {"x", "yy", "3"};
  const CopyCase cases[] = {
      {"DW \\1,\\2", "DW x,yy"},
      {"DW \\4", "DW \\4"},
      {"DW \\0", "DW 3"},
      {"DW \\10", "DW \\10"},
      {"DW ?\\1", "DW \x1Fx\x1F"},
      {"lbl?\\2 NOP", "lbl\x1Fyy\x1F NOP"},
      {"DW ??\\1", "DW x"},
      {"INNER ?(\\1+1)", "INNER ?(x+1)"},
      {"DW ? , \\1", "DW \x1Fx\x1F"},
      {"DW '\\1'", "DW '\\1'"},
      {"DW H'\\1'", "DW H'x'"},
      {"NOP ; \\1 comment", "NOP ; \\1 comment"},
      {"NOP;\\1", "NOP;x"},
      {"JMP @\\2", "JMP @yy"},
      {"DW \\%", "DW \\%"},
      {"`0 DW `1", "`0 DW `1"},
      {"DW \\1\n", "DW x\n"},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(CopiedLine(h_.run, e, c.stored), c.expected);
  }
  h_.run.options.radix = 2;
  EXPECT_EQ(CopiedLine(h_.run, e, "DW \\0"), "DW 11");
  e.rept.active = true;
  e.rept.levels.push_back({3, 1, 1});
  EXPECT_EQ(CopiedLine(h_.run, e, "DW \\%"), "DW yy");
  EXPECT_EQ(h_.run.messages.error_calls, 0);
}

TEST_F(MacrosTest, ExpandedLinesAreCappedAtTheLineBuffer) {
  MacroRecord macro;
  Expansion e;
  e.macro = &macro;
  e.arguments = {std::string(400, 'a')};
  std::string line = CopiedLine(h_.run, e, "DW \\1, \\1\n");
  EXPECT_EQ(line.size(), 511u);
  EXPECT_EQ(line.back(), '\n');
  EXPECT_EQ(h_.run.messages.last_error_code, 74);
  EXPECT_TRUE(h_.Printed("Macro expansion exceeded 512 characters"));
}

TEST_F(MacrosTest, ArgumentForms) {
  Source(
      "show MACRO\n DW \\0\n ENDM\n"
      "lab show   a  ,  {b, c}  , 'q,r' , :loc, ?(4*4)\n END\n");
  h_.run.options.radix = 16;
  ASSERT_TRUE(h_.RunPass(1));
  // Read the call again by hand to look at its arguments.
  ASSERT_TRUE(OpenMainSource(h_.run));
  h_.run.sources.last_global_label = "lab";
  for (int i = 0; i < 4; ++i) ReadLine(h_.run);
  NextToken(h_.run);
  NextToken(h_.run);
  ASSERT_EQ(ExpandMacroCall(h_.run, *FindMacro(h_.run, "show")), 0);
  ASSERT_EQ(h_.run.macros.expansions.size(), 1u);
  // ":loc" is the caller's lab:loc; the expansion's own label part comes after the arguments.
  EXPECT_EQ(h_.run.macros.expansions[0].arguments,
            (Records{"a", "b, c", "'q,r'", "lab:loc", "10"}));
  EXPECT_EQ(h_.run.sources.last_global_label, "lab?show1");
  EXPECT_EQ(NextToken(h_.run), Token::kEndOfLine);
  EXPECT_EQ(EndMacroExpansion(h_.run), 0);
  EXPECT_EQ(h_.run.sources.last_global_label, "lab");
  EXPECT_EQ(EndMacroExpansion(h_.run), -1);
}

TEST(FormatInRadix, EveryRadix) {
  EXPECT_EQ(FormatInRadix(10, 2), "1010");
  EXPECT_EQ(FormatInRadix(0, 2), "0");
  EXPECT_EQ(FormatInRadix(8, 8), "10");
  EXPECT_EQ(FormatInRadix(255, 16), "FF");
  EXPECT_EQ(FormatInRadix(-1, 16), "FFFFFFFF");
  EXPECT_EQ(FormatInRadix(-5, 10), "-5");
}

TEST(LocalSymbolName, FromTheExpansionBase) {
  std::ostringstream console;
  TarnRun run(console);
  EXPECT_EQ(LocalSymbolName(run, "`3"), "`3");
  MacroRecord macro;
  Expansion e;
  e.macro = &macro;
  e.local_base = 7;
  run.macros.expansions.push_back(e);
  EXPECT_EQ(LocalSymbolName(run, "`3"), "??000A");
  EXPECT_EQ(LocalSymbolName(run, "`0"), "??0007");
  EXPECT_EQ(LocalSymbolName(run, "`25"), "??00020");
  EXPECT_EQ(LocalSymbolName(run, "`x"), "`x");
}

TEST_F(MacrosTest, ArgumentsNameTheCallersLocalLabels) {
  // ":here" is the caller's start:here, in a plain argument and in a "?" expression alike.
  Source("put MACRO where\n DW where\n ENDM\nstart\n put :here\n put ?:here+1\n:here DW 7\n END\n");
  ASSERT_TRUE(h_.Assemble());
  EXPECT_EQ(h_.records, (Records{"start:", "main.asm(5) DW 2", "main.asm(6) DW 3",
                                 "start:here:", "main.asm(7) DW 7"}));
  EXPECT_EQ(h_.Errors(), 0);
}

// Through the whole assembler: the statement processor looks past a macro's name for MACRO
// without reading the arguments as tokens.
TEST_F(MacrosTest, CallArgumentsAreNotTokensOfTheStatement) {
  fs::path source = folder_.Write(
      "prog.asm",
      "\tFREQ 4000000\n\tIRC_CAL irc_slow\nput MACRO a\n DW 1\n ENDM\n put {1,2}\n put " +
          std::string(130, 'A') + "\n put 'open\n END\n");
  std::ostringstream console;
  EXPECT_EQ(RunTarn({"tarn", "/E", "KESTRIAN", "/P", "QV48BD", source.string()}, console), 0)
      << console.str();
}

// EXITM inside an IF skips the ENDIF that closes it: the IF must end with the expansion, and
// the levels open around the call must stay open.
TEST(MacroExit, ClosesTheLevelsTheBodyOpened) {
  struct Case {
    const char* name;
    std::string body;  // after the header and the definition of MX
    int exit_code;
    std::vector<std::string> code;  // "address word" of each code line
    const char* error;              // a line of the error file, or ""
  };
  std::string calls;
  for (int i = 0; i < 105; ++i) calls += "\tMX\n";
  const Case cases[] = {
      // Past the 100 levels that IF may open, had each call left its level open.
      {"105 calls", calls + "\tDW 1\n", 0, {"0000 0001"}, ""},
      {"stray ELSE",
       "\tMX\n\tELSE\n\tDW 1\n",
       1,
       {"0000 0001"},
       "p.asm(11) Line 13, Error 19, Pass 1: Unmatched ELSE"},
      {"stray ENDIF",
       "\tMX\n\tENDIF\n\tDW 1\n",
       1,
       {"0000 0001"},
       "p.asm(11) Line 13, Error 20, Pass 1: Unmatched ENDIF"},
      {"inside an open IF",
       "\tIF 1\n\tMX\n\tELSE\n\tDW 2\n\tENDIF\n\tDW 1\n",
       0,
       {"0000 0001"},
       ""},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    tarn_test::WriteFile(dir / "p.asm", std::string(tarn_test::kQuietIdeHeader) +
                                            "MX\tMACRO\n\tIF 1\n\tEXITM\n\tENDIF\n\tNOP\n"
                                            "\tENDM\n" +
                                            c.body + "\tEND\n");
    auto r = tarn_test::RunTarnExe({"/F", "BIN16", "/E", "KESTRIAN", "p.asm"}, dir.path().string());
    SCOPED_TRACE(c.name);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.output.substr(0, 3000);
    EXPECT_EQ(tarn_test::ListedCode(tarn_test::ReadFile(dir / "p.lst")), c.code);
    std::string errors = tarn_test::ReadFile(dir / "p.err");
    if (*c.error) {
      EXPECT_NE(errors.find(std::string(c.error) + "\n"), std::string::npos) << errors;
    } else {
      EXPECT_EQ(errors, "");
    }
  }
}

}  // namespace
}  // namespace tarn
