// Saves that were cut off while they wrote a file over in place: found at the start and when
// their file is opened, and offered to the user, who may put the old text back, leave the file
// as it is, or keep both for later.

#include "workbench/gui/main_files.h"

#include "platform/message_box.h"
#include "services/cut_off_saves.h"
#include "workbench/session/session.h"

namespace gui {

void MainWindowFiles::OfferCutOffSaves() {
  for (const workbench::CutOffSave& save :
       workbench::FindCutOffSaves(session_.Globals().KeptCopiesFolder))
    OfferCutOffSave(save);
}

void MainWindowFiles::OfferCutOffSavesOf(const std::string& name) {
  for (const workbench::CutOffSave& save :
       workbench::CutOffSavesOf(name, {session_.Globals().KeptCopiesFolder}))
    OfferCutOffSave(save);
}

void MainWindowFiles::OfferCutOffSave(const workbench::CutOffSave& save) {
  // Kept for later once: asked again at the next start, not at every open of this run.
  if (!cut_off_asked_.insert(save.copy).second) return;
  const int answer = session_.Boxes().Show(
      {"A save of\r\r" + save.file +
           "\r\rwas cut off before it had written the whole file, which may now hold part of the "
           "new text and part of the old. Its whole text from before that save is kept in\r\r" +
           save.copy +
           "\r\rYes: put that text back into the file.\rNo: leave the file as it is and remove "
           "the copy.\rCancel: keep both, and ask again at the next start.",
       "Save Cut Off", platform::BoxButtons::YesNoCancel});
  if (answer == platform::kAnswerNo) {
    workbench::RemoveCutOffSave(save);
    return;
  }
  if (answer != platform::kAnswerYes) return;
  std::string reason;
  if (!workbench::RestoreCutOffSave(save, reason, editors_.SaveOptions()))
    session_.Boxes().Show({save.file + " could not be given its old text back:\r" + reason +
                               "\r\rThe copy stays in " + save.copy,
                           "Save Error", platform::BoxButtons::Ok});
}

}  // namespace gui
