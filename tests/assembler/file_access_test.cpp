#include "assembler/file_access.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "assembler/driver.h"
#include "assembler/output_file.h"
#include "assembler/run.h"
#include "test_support.h"

namespace tarn {
namespace {

TEST(MemoryFileAccess, FoldersFollowTheirFiles) {
  MemoryFileAccess files;
  files.AddFile("/p/main.asm", "x");
  files.AddFile("/p/Sub/Part.INC", "y");
  ASSERT_TRUE(files.MakeFolder("/p/out"));
  struct Case {
    const char* path;
    bool exists;
  };
  for (const Case& c : std::vector<Case>{{"/p", true},
                                         {"/p/main.asm", true},
                                         {"/p/Sub", true},
                                         {"/p/sub", false},
                                         {"/p/out", true},
                                         {"/p/ma", false},
                                         {"/q", false}}) {
    EXPECT_EQ(files.Exists(c.path), c.exists) << c.path;
  }
  EXPECT_EQ(files.FolderNames("/p"), (std::vector<std::string>{"Sub", "main.asm", "out"}));
  EXPECT_EQ(files.FolderNames("/p/Sub"), (std::vector<std::string>{"Part.INC"}));
  // A file is created only in a folder, and never over one.
  EXPECT_EQ(files.Create("/q/a.lst"), nullptr);
  EXPECT_EQ(files.Create("/p/Sub"), nullptr);
  EXPECT_FALSE(files.MakeFolder("/p/main.asm"));
}

TEST(MemoryFileAccess, WritingCreatesEmptiesAndOutlivesRemoval) {
  MemoryFileAccess files;
  files.AddFile("/p/a.lst", "old text");
  std::unique_ptr<OutputStream> stream = files.Create("/p/a.lst");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(*files.Find("/p/a.lst"), "");
  EXPECT_TRUE(stream->Write("one "));
  EXPECT_TRUE(stream->Write("two"));
  EXPECT_EQ(*files.Find("/p/a.lst"), "one two");
  files.Remove("/p/a.lst");
  EXPECT_TRUE(stream->Write(" three"));
  EXPECT_TRUE(stream->Close());
  EXPECT_EQ(files.Find("/p/a.lst"), nullptr);
  std::string bytes;
  EXPECT_FALSE(files.ReadSource("/p/a.lst", &bytes));
}

// A run on files in memory resolves an INCLUDE without regard to case as on the disk, and
// leaves its outputs there.
TEST(MemoryFileAccess, RunIncludesAndWritesInMemory) {
  MemoryFileAccess files;
  files.AddFile("/p/main.asm",
                "        DEVICE  QV18AC\n        FREQ    4_000_000\n        INCLUDE "
                "\"SUB\\part.inc\"\n        END\n");
  files.AddFile("/p/sub/Part.INC", "        DW 0x234\n");
  std::ostringstream console;
  TarnRun run(console, files);
  // Warnings only (no IRC_CAL): exit code 2, and the error file holds the warning.
  EXPECT_EQ(RunTarn(run, {"/p/tarn", "/p/main.asm"}), 2) << console.str();
  std::vector<std::string> paths = files.Paths();
  EXPECT_EQ(paths,
            (std::vector<std::string>{"/p/main.asm", "/p/main.err", "/p/main.hex", "/p/main.lst",
                                      "/p/main.map", "/p/main.sym", "/p/sub/Part.INC"}));
  EXPECT_EQ(*files.Find("/p/main.err"),
            "/p/main.asm(1) Line 1, Warning 65, Pass 1: No IRC_CAL directive. Default IRC_SLOW "
            "being used\n");
  // INHX8M: the word 234 at address 0, low byte first.
  EXPECT_EQ(files.Find("/p/main.hex")->substr(0, 16), ":020000003402C8\n");
}

// In the IDE's mode "TARN Output/" goes beside the program, or into the user's data folder
// when the program's folder cannot be written; beside the source only when neither can hold it.
TEST(MemoryFileAccess, IdeOutputFolderFollowsWhereTheUserMayWrite) {
  struct Case {
    const char* name;
    bool program_folder_writable;
    std::string data_folder;
    std::string expected_map;
  };
  const Case cases[] = {
      {"program folder", true, "/home/u/.local/share/QVKey/", "/opt/qv/TARN Output/main.map"},
      {"user's data folder", false, "/home/u/.local/share/QVKey/",
       "/home/u/.local/share/QVKey/TARN Output/main.map"},
      {"no data folder", false, "", "/p/main.map"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileAccess files;
    files.AddFile("/p/main.asm",
                  "        DEVICE  QV18AC, OSCHS2\n        FREQ    4_000_000\n        IRC_CAL "
                  "IRC_SLOW\n        END\n");
    ASSERT_TRUE(files.MakeFolder("/opt/qv"));
    if (!c.program_folder_writable) files.MakeReadOnly("/opt/qv/");
    files.SetUserDataFolder(c.data_folder);
    std::ostringstream console;
    TarnRun run(console, files);
    EXPECT_EQ(RunTarn(run, {"/opt/qv/TARN.dll", "/E", "KESTRIAN", "/O", "USE_OUTPUT_DIR", "/F",
                            "BIN16", "/p/main.asm"}),
              0)
        << console.str();
    EXPECT_NE(files.Find(c.expected_map), nullptr);
    // Nothing is made in a folder that cannot be written.
    if (!c.program_folder_writable) {
      EXPECT_FALSE(files.Exists("/opt/qv/TARN Output"));
    }
  }
}

// A file being written is a new file beside the old one, which keeps its name until the new
// one is whole: a reader (another run, the IDE) sees the old file or the new one, never half.
TEST(SystemFileAccess, AnOutputReplacesTheOldFileWhole) {
  tarn_test::TempFolder dir;
  SystemFileAccess files;
  const std::string path = dir / "p.map";
  tarn_test::WriteFile(path, "old");
  std::unique_ptr<OutputStream> stream = files.Create(path);
  ASSERT_NE(stream, nullptr);
  ASSERT_TRUE(stream->Write("new "));
  EXPECT_EQ(tarn_test::ReadFile(path), "old");
  ASSERT_TRUE(stream->Write("bytes"));
  EXPECT_TRUE(stream->Close());
  EXPECT_EQ(tarn_test::ReadFile(path), "new bytes");
  // Dropped, the new bytes never take the name.
  stream = files.Create(path);
  ASSERT_NE(stream, nullptr);
  ASSERT_TRUE(stream->Write("lost"));
  stream->Discard();
  EXPECT_EQ(tarn_test::ReadFile(path), "new bytes");
  std::vector<std::string> names = files.FolderNames(dir.path().string());
  EXPECT_EQ(names, (std::vector<std::string>{"p.map"}));
}

// A link is followed: the file it names gets the new bytes, with its permissions, and the
// link stays.
TEST(SystemFileAccess, AnOutputThroughALinkReplacesTheFileItNames) {
  tarn_test::TempFolder dir;
  SystemFileAccess files;
  tarn_test::fs::create_directory(dir / "real");
  tarn_test::WriteFile(dir / "real/p.lst", "old");
  ASSERT_EQ(chmod((dir / "real/p.lst").c_str(), 0640), 0);
  tarn_test::fs::create_symlink("real/p.lst", dir / "p.lst");
  std::unique_ptr<OutputStream> stream = files.Create(dir / "p.lst");
  ASSERT_NE(stream, nullptr);
  ASSERT_TRUE(stream->Write("new"));
  ASSERT_TRUE(stream->Close());
  EXPECT_TRUE(tarn_test::fs::is_symlink(dir / "p.lst"));
  EXPECT_EQ(tarn_test::ReadFile(dir / "real/p.lst"), "new");
  struct stat st {};
  ASSERT_EQ(stat((dir / "real/p.lst").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Only a regular file is written: a FIFO would block the run, a folder or device is no output.
TEST(SystemFileAccess, AnythingButARegularFileIsRefused) {
  tarn_test::TempFolder dir;
  SystemFileAccess files;
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  tarn_test::fs::create_directory(dir / "folder");
  tarn_test::fs::create_symlink(dir / "fifo", dir / "link");
  for (const char* name : {"fifo", "folder", "link"}) {
    EXPECT_EQ(files.Create(dir / name), nullptr) << name;
    FileIdentity identity = files.Identify(dir / name);
    EXPECT_TRUE(identity.exists) << name;
    EXPECT_FALSE(identity.regular) << name;
    EXPECT_EQ(identity.folder, std::string(name) == "folder") << name;
  }
  EXPECT_TRUE(tarn_test::fs::is_fifo(dir / "fifo"));
}

// Two names of one file are one identity; another file with the same bytes is not.
TEST(SystemFileAccess, IdentityIsTheFileNotTheName) {
  tarn_test::TempFolder dir;
  SystemFileAccess files;
  tarn_test::WriteFile(dir / "a.asm", "x");
  tarn_test::WriteFile(dir / "b.asm", "x");
  tarn_test::fs::create_hard_link(dir / "a.asm", dir / "a.lst");
  tarn_test::fs::create_symlink("a.asm", dir / "a.err");
  FileIdentity a = files.Identify(dir / "a.asm");
  EXPECT_TRUE(a.SameFileAs(files.Identify(dir / "a.lst")));
  EXPECT_TRUE(a.SameFileAs(files.Identify(dir / "a.err")));
  EXPECT_TRUE(a.SameFileAs(files.Identify(dir / "./a.asm")));
  EXPECT_FALSE(a.SameFileAs(files.Identify(dir / "b.asm")));
  EXPECT_FALSE(a.SameFileAs(files.Identify(dir / "none.asm")));
}

// In memory as on the disk: no output over a source, and none over a special file.
TEST(MemoryFileAccess, RunWritesNoOutputOverASourceOrASpecialFile) {
  const std::string source = "        DEVICE  QV18AC\n        FREQ    4_000_000\n        END\n";
  {
    MemoryFileAccess files;
    files.AddFile("/p/main.lst", source);
    std::ostringstream console;
    TarnRun run(console, files);
    EXPECT_EQ(RunTarn(run, {"/p/tarn", "/X", "1", "/p/main.lst"}), 1) << console.str();
    EXPECT_EQ(*files.Find("/p/main.lst"), source);
    EXPECT_NE(console.str().find("\nCannot write output file '/p/main.lst' over a source file\n"),
              std::string::npos)
        << console.str();
    EXPECT_EQ(files.Paths(), (std::vector<std::string>{"/p/main.lst"}));
  }
  {
    MemoryFileAccess files;
    files.AddFile("/p/main.asm", source);
    files.AddSpecial("/p/main.map");
    std::ostringstream console;
    TarnRun run(console, files);
    EXPECT_EQ(RunTarn(run, {"/p/tarn", "/E", "KESTRIAN", "/X", "1", "/p/main.asm"}), 3);
    EXPECT_NE(console.str().find("\nOutput file '/p/main.map' is not a regular file\nCannot "
                                 "create map file"),
              std::string::npos)
        << console.str();
  }
}

// A write that fails leaves no file of the name: neither the incomplete one nor an older one
// that could pass for this run's.
TEST(OutputFile, AFailedWriteLeavesNoFile) {
  class FailingStream : public OutputStream {
   public:
    bool Write(std::string_view) override { return false; }
    bool Close() override { return true; }
    void Discard() override {}
  };
  class FailingFiles : public MemoryFileAccess {
   public:
    std::unique_ptr<OutputStream> Create(const std::string&) override {
      return std::make_unique<FailingStream>();
    }
  };
  FailingFiles files;
  files.AddFile("/p/a.lst", "old");
  OutputFile file;
  ASSERT_TRUE(file.Create(files, "/p/a.lst"));
  file.Put(std::string(1 << 17, 'x'));
  EXPECT_FALSE(file.Close());
  EXPECT_EQ(files.Find("/p/a.lst"), nullptr);
}

}  // namespace
}  // namespace tarn
