#include "assembler/outputs.h"

#include "assembler/file_access.h"
#include "assembler/run.h"

namespace tarn {

std::string OutputThatIs(TarnRun& run, const FileIdentity& read) {
  std::string name;
  if (run.options.nohau) {
    name = run.InWorkingFolder("cmperr.log");
    if (run.files.Identify(name).SameFileAs(read)) return name;
  }
  for (const char* extension : kOutputExtensions) {
    name = run.OutputName(extension);
    if (run.files.Identify(name).SameFileAs(read)) return name;
  }
  return "";
}

void RefuseSourceThatIsAnOutput(TarnRun& run, const std::string& path) {
  std::string output = OutputThatIs(run, run.files.Identify(path));
  if (output.empty()) return;
  Print(run, "\nCannot write output file '%s' over a source file\n", output.c_str());
  DiscardOutputs(run);
  throw TarnExit{1};
}

bool CreateOutput(TarnRun& run, OutputFile& file, const std::string& path) {
  FileIdentity identity = run.files.Identify(path);
  // A folder in the way says enough with the caller's line; a FIFO or a device, which looks
  // like a file, is named.
  if (identity.exists && !identity.regular && !identity.folder) {
    Print(run, "\nOutput file '%s' is not a regular file", path.c_str());
    return false;
  }
  return file.Create(run.files, path);
}

void DiscardOutputs(TarnRun& run) {
  run.messages.error_file.Discard();
  run.listing.file.Discard();
  run.listing.map_file.Discard();
}

}  // namespace tarn
