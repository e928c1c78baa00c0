#include "workbench/editor_tab_switch.h"

#include "workbench/open_files.h"

namespace workbench {

EditorTabSwitch::Step EditorTabSwitch::Key(bool tab, bool ctrl, bool shift,
                                           const OpenFiles& files) {
  if (!tab && !last_was_tab_ && !ctrl) first_switch_ = true;
  Step step;
  if (tab && ctrl) {
    if (files.Count() < 2) {
      step.taken = true;
    } else if (first_switch_) {
      step.target = files.PreviousOrFirst();
      first_switch_ = false;
    } else if (ctrl_was_down_) {
      step.target = files.Neighbour(shift);
    }
  }
  ctrl_was_down_ = ctrl;
  last_was_tab_ = tab;
  if (step.target >= 0) step.taken = true;
  return step;
}

}  // namespace workbench
