#pragma once
// Saves that were cut off while they wrote a file over in place (the program was killed, the
// machine went down): the file may hold part new, part old text, and the whole old text is in
// the copy that the save kept, with a note of whose copy it is (save_leftovers.h). A later run
// finds them and lets the user put the old text back, keep the copy for later, or remove it.

#include <string>
#include <vector>

#include "services/replace_file.h"

namespace workbench {

struct CutOffSave {
  std::string file;  // the file the save was writing, as the note names it
  std::string copy;  // the file's whole text from before that save
  std::string note;  // the note beside the copy
};

// The cut-off saves whose notes lie in folder: saves no process is writing any more that left
// the file with neither its old text nor the new. A note whose save in fact ended with either
// text whole, or whose copy is gone, goes with its copy on the way, and so does what else
// saves of ended processes left there.
std::vector<CutOffSave> FindCutOffSaves(const std::string& folder);

// The one that is a copy of the file `name` reaches (links followed, hard links counted as the
// same file), among the cut-off saves of `folders`.
std::vector<CutOffSave> CutOffSavesOf(const std::string& name,
                                      const std::vector<std::string>& folders);

// Puts the copy's text back into the file (a safe replacement through options) and removes
// the copy and its note; false with reason, and both stay.
[[nodiscard]] bool RestoreCutOffSave(const CutOffSave& save, std::string& reason,
                                     const ReplaceOptions& options = {});
// Removes the copy and its note: the file stays as it is.
void RemoveCutOffSave(const CutOffSave& save);

}  // namespace workbench
