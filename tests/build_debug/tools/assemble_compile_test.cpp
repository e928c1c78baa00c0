#include "build_debug/tools/assemble_compile.h"

#include <gtest/gtest.h>

#include <map>

#include "build_debug/tools/basic_bridge.h"
#include "tarn_harness.h"
#include "tarn_programs.h"

namespace build_debug {
namespace {

// The main window as the dispatcher sees it: editors by index, the file in front, and the
// legacy buffer with a built-in assembler whose answer each test chooses.
class FakeEditors : public BuildEditors {
 public:
  struct Editor {
    std::string file;
    std::uint8_t type = kFileTypeNone;
    bool empty = false;
  };

  bool HasEditor(int index) const override { return editors.count(index) != 0; }
  bool EditorIsEmpty(int index) const override { return editors.at(index).empty; }
  std::uint8_t EditorFileType(int index) const override { return editors.at(index).type; }
  std::string CurrentFileName() const override { return current_file; }
  std::optional<int> FindEditor(const std::string& file) const override {
    for (const auto& [index, editor] : editors)
      if (editor.file == file) return index;
    return std::nullopt;
  }
  bool CopyEditorToOldBuffer(int index, std::string& refusal) override {
    copied.push_back(index);
    if (refuse_copy) refusal = "too large for the buffer";
    return HasEditor(index) && !refuse_copy;
  }
  bool AssembleOldBuffer(std::string& error_text) override {
    ++builtin_runs;
    if (!builtin_error.empty()) error_text = builtin_error;
    return builtin_error.empty();
  }

  std::map<int, Editor> editors;
  std::string current_file;
  std::string builtin_error;
  bool refuse_copy = false;
  std::vector<int> copied;
  int builtin_runs = 0;
};

using tarn_programs::kBadProgram;
using tarn_programs::kGoodProgram;

class AssembleCompileTest : public ::testing::Test {
 protected:
  // An assembly editor at index 0 holding the file, in front.
  std::string OpenAssembly(const std::string& name, const std::string& text) {
    std::string file = s_.WriteSource(name, text);
    editors_.editors[0] = {file, kFileTypeAssembly, false};
    editors_.current_file = file;
    return file;
  }
  void RealTarn() {
    s_.PlaceRealTarn();
    ASSERT_TRUE(s_.tarn.TARN_Init(s_.tool_folder));
  }

  TarnSession s_;
  QvBasicUnit basic_{s_.strings, s_.runner, s_.ide_options};
  AssembleCompileUnit unit_{s_.texts, s_.tarn, basic_};
  FakeEditors editors_;
  std::string message_;
};

TEST_F(AssembleCompileTest, NothingIsBuiltWithoutAnEditorTextFileOrLanguage) {
  RealTarn();
  std::string file = OpenAssembly("prog.src", kGoodProgram);

  EXPECT_EQ(unit_.BuildEditor(true, 7, editors_, message_), BuildResult::kNothingBuilt);
  EXPECT_EQ(message_, "Invalid editor (7) to assemble.");

  editors_.editors[0].empty = true;
  EXPECT_EQ(unit_.BuildEditor(true, 0, editors_, message_), BuildResult::kNothingBuilt);
  EXPECT_EQ(message_, "Current editor is empty.  There is no code to assemble.");

  editors_.editors[0].empty = false;
  editors_.current_file.clear();
  EXPECT_EQ(unit_.BuildEditor(true, 0, editors_, message_), BuildResult::kNothingBuilt);
  EXPECT_EQ(message_, "");

  editors_.current_file = file;
  editors_.editors[0].type = kFileTypeNone;
  EXPECT_EQ(unit_.BuildEditor(true, 0, editors_, message_), BuildResult::kNothingBuilt);
  EXPECT_EQ(message_, "Editor does not have language set properly.");

  // Nothing was built: the image still holds an earlier build's program.
  EXPECT_FALSE(unit_.LastBuildOk());
  EXPECT_EQ(unit_.GetLastAssembledFile(), "");
}

TEST_F(AssembleCompileTest, TarnBuildsRememberTheFileUnlessTheyFail) {
  RealTarn();
  std::string good = OpenAssembly("good.src", kGoodProgram);
  EXPECT_EQ(unit_.BuildEditor(true, 0, editors_, message_), BuildResult::kTarnBuilt);
  EXPECT_EQ(message_, "");
  EXPECT_TRUE(unit_.LastBuildOk());
  EXPECT_EQ(unit_.GetLastAssembledFile(), good);
  EXPECT_FALSE(unit_.WasQvBasicBuild());

  // Warnings only are still a build (tarn's exit code 2).
  std::string warned = s_.Source("four_k_warnings.asm");
  editors_.editors[0] = {warned, kFileTypeAssembly, false};
  editors_.current_file = warned;
  EXPECT_EQ(unit_.BuildEditor(true, 0, editors_, message_), BuildResult::kTarnBuilt);
  EXPECT_EQ(unit_.GetLastAssembledFile(), warned);

  OpenAssembly("bad.src", kBadProgram);
  EXPECT_EQ(unit_.BuildEditor(true, 0, editors_, message_), BuildResult::kTarnFailed);
  EXPECT_EQ(message_, "Unable to assemble due to errors in source code.");
  EXPECT_FALSE(unit_.LastBuildOk());
  EXPECT_NE(unit_.GetLastAssembledFile(), s_.source_folder + "bad.src");

  // The build has read the assembler's error list: it holds the line the editor jumps to.
  EXPECT_FALSE(s_.tarn.Errors().empty());
  ASSERT_TRUE(s_.tarn.LoadTarnErrors());
  const std::vector<ErrorRecord>& records = s_.tarn.ErrorRecords();
  ASSERT_EQ(records.size(), s_.tarn.Errors().size());
  const int line = FindErrorRecord(records);
  ASSERT_GE(line, 0);
  EXPECT_EQ(records[static_cast<std::size_t>(line)].Line, 3);
  EXPECT_EQ(records[static_cast<std::size_t>(line)].File, s_.source_folder + "bad.src");
}

TEST_F(AssembleCompileTest, WithoutTarnTheLegacyBufferIsAssembled) {
  OpenAssembly("prog.src", kGoodProgram);
  editors_.editors[3] = {"other.src", kFileTypeAssembly, false};

  EXPECT_EQ(unit_.BuildEditor(false, 3, editors_, message_), BuildResult::kBuiltIn);
  EXPECT_EQ(editors_.copied, std::vector<int>{3});  // the editor asked for, not the one in front

  editors_.builtin_error = "Undefined symbol";
  EXPECT_EQ(unit_.BuildEditor(false, 0, editors_, message_), BuildResult::kBuiltInFailed);
  EXPECT_EQ(message_, "Undefined symbol");
  EXPECT_FALSE(unit_.LastBuildOk());

  editors_.builtin_error.clear();
  EXPECT_EQ(unit_.BuildLegacyEditor(false, editors_, message_), BuildResult::kBuiltIn);
  EXPECT_EQ(editors_.builtin_runs, 3);
  EXPECT_EQ(editors_.copied.size(), 2u);  // the legacy editor is the buffer: nothing to copy

  // A text the buffer refuses is not built from what the buffer held before, and the build
  // says why.
  editors_.refuse_copy = true;
  EXPECT_EQ(unit_.BuildEditor(false, 0, editors_, message_), BuildResult::kBuiltInFailed);
  EXPECT_EQ(message_, "too large for the buffer");
  EXPECT_EQ(editors_.builtin_runs, 3);
  EXPECT_FALSE(unit_.LastBuildOk());
}

TEST_F(AssembleCompileTest, LegacyEditorWithTarnNeedsAFileName) {
  RealTarn();
  editors_.current_file.clear();
  EXPECT_EQ(unit_.BuildLegacyEditor(true, editors_, message_), BuildResult::kNothingBuilt);
  EXPECT_EQ(message_, "Unable to get filename to compile or assemble.");

  std::string good = OpenAssembly("good.src", kGoodProgram);
  EXPECT_EQ(unit_.BuildLegacyEditor(true, editors_, message_), BuildResult::kTarnBuilt);
  EXPECT_EQ(unit_.GetLastAssembledFile(), good);
  EXPECT_TRUE(unit_.LastBuildOk());
  OpenAssembly("bad.src", kBadProgram);
  EXPECT_EQ(unit_.BuildLegacyEditor(true, editors_, message_), BuildResult::kTarnFailed);
  EXPECT_EQ(unit_.GetLastAssembledFile(), good);
  // The legacy editor's failures count as the enhanced editor's do.
  EXPECT_FALSE(unit_.LastBuildOk());
}

TEST_F(AssembleCompileTest, EachTarnCodeHasItsMessage) {
  const std::string source = s_.WriteSource("prog.src", "; not read by the stand-in\n");
  s_.PlaceStandIn("exit 0\n");
  ASSERT_TRUE(s_.tarn.TARN_Init(s_.tool_folder));
  const struct Case {
    const char* body;
    int code;
    const char* message;
  } cases[] = {
      {"exit 1", 1, "Unable to assemble due to errors in source code."},
      {"exit 7", 7, "Unable to assemble due to errors in source code."},
      {"exit 3", 3,
       "TARN was unable to create the .MAP file\rFile may be open in another application."},
      {"exit 4", 4,
       "TARN was unable to create the .OBJ file\rFile may be open in another application."},
      {"exit 5", 5,
       "TARN was unable to create the .SYM file\rFile may be open in another application."},
      {"exit 6", 6,
       "TARN was unable to create the .LST file\rFile may be open in another application."},
      {"exit 8", 8, "TARN's expression stack overflowed"},
      {"exit 9", 9, "TARN's expression stack underflowed"},
      {"exit 0", kTarnMapUnread, ".MAP file not found on disk"},  // wrote nothing
      {"exit 2", kTarnMapUnread, ".MAP file not found on disk"},
      {"exit 42", 42, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    s_.PlaceStandIn(std::string(c.body) + "\n");
    message_ = "left over";
    if (std::string_view(c.message).empty()) message_.clear();
    EXPECT_EQ(unit_.TarnAssembleWithMessage(source, message_, false), c.code);
    EXPECT_EQ(message_, c.message);
  }

  fs::remove(s_.tool_folder + kTarnProgramName);
  message_.clear();
  EXPECT_EQ(unit_.TarnAssembleWithMessage(source, message_, false), kTarnMissing);
  EXPECT_EQ(message_, "");  // the bridge has shown its own box
}

TEST_F(AssembleCompileTest, BasicSourceIsCompiledThenItsOutputAssembled) {
  RealTarn();
  // A compiler that answers its version and writes the generated assembly source.
  const std::string folder = s_.temp.Path() + "exe/Compilers/QVB/";
  fs::create_directories(folder);
  auto place_compiler = [&](const std::string& generated, int exit_code) {
    std::ofstream(folder + "QVB.exe")
        << "#!/bin/sh\nif [ \"$1\" = /v ]; then echo 15103; exit 0; fi\n"
        << "src=\"$1\"; name=\"${src##*/}\"; out=\"${src%/*}/\"\n"
        << "printf '%s' '" << generated << "' > \"$out${name%.*}.SRC\"\n"
        << "exit " << exit_code << "\n";
    fs::permissions(folder + "QVB.exe", fs::perms::owner_all);
  };
  place_compiler(kGoodProgram, 0);
  s_.ide_options.QvBasicOutputFiles = false;  // the generated source beside the BASIC one
  static_cast<void>(basic_.QvBasicInit(s_.temp.Path() + "exe/"));
  s_.boxes.Clear();

  std::string source = s_.WriteSource("blink.qvb", "PRINT 1\n");
  editors_.editors[0] = {source, kFileTypeBasic, false};
  editors_.current_file = source;
  EXPECT_EQ(unit_.BuildEditor(true, 0, editors_, message_), BuildResult::kTarnBuilt) << message_;
  EXPECT_TRUE(unit_.WasQvBasicBuild());
  EXPECT_EQ(unit_.GetLastQvBasicSource(), source);
  EXPECT_EQ(unit_.GetLastAssembledFile(), s_.source_folder + "blink.SRC");

  // The compiler succeeds, its output does not assemble.
  place_compiler(kBadProgram, 0);
  EXPECT_EQ(unit_.BuildEditor(true, 0, editors_, message_), BuildResult::kTarnFailed);
  EXPECT_TRUE(unit_.WasQvBasicBuild());
  EXPECT_FALSE(unit_.LastBuildOk());

  // The compiler fails.
  place_compiler(kGoodProgram, 3);
  EXPECT_EQ(unit_.BuildEditor(true, 0, editors_, message_), BuildResult::kBasicFailed);
  EXPECT_FALSE(unit_.WasQvBasicBuild());
  EXPECT_EQ(unit_.GetLastQvBasicSource(), "");
}

}  // namespace
}  // namespace build_debug
