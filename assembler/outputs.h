#pragma once
// Which files a run may write: every output is a regular file of the output base's name, and
// none of them is a file the run reads.

#include <array>
#include <string>

namespace tarn {

struct TarnRun;
struct FileIdentity;
class OutputFile;

// Every extension an output of a run can have.
inline constexpr std::array<const char*, 10> kOutputExtensions = {
    ".err", ".lst", ".sym", ".map", ".obj", ".hex", ".hxl", ".hxh", ".qve", ".bin"};

// The name of the run's output that is the file `read` (a source or include); "" when none is.
std::string OutputThatIs(TarnRun& run, const FileIdentity& read);

// A source file that is one of the run's outputs ends the run (exit code 1) before anything is
// written over it: the outputs in progress are dropped, so the file stays as it was.
void RefuseSourceThatIsAnOutput(TarnRun& run, const std::string& path);

// Creates an output; false when it cannot be created, after saying why on the console when
// the name stands for a FIFO, a device or a socket. The caller adds its own "cannot create"
// line.
[[nodiscard]] bool CreateOutput(TarnRun& run, OutputFile& file, const std::string& path);

// Drops every output still being written; files of those names from before stay.
void DiscardOutputs(TarnRun& run);

}  // namespace tarn
