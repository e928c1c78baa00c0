#pragma once
// Ctrl+Tab and Ctrl+Shift+Tab between the editors. The first Ctrl+Tab goes back to the editor
// that was in front before; each further Tab while Ctrl stays down walks the file list's rows
// (Shift upwards), wrapping at the ends. A key that is neither Ctrl nor right after a Tab
// makes the next Ctrl+Tab a first one again. With one editor the keys are taken and do nothing.
//
// Plain logic: the window turns its key events into the three flags and brings the target to
// the front.

namespace workbench {

class OpenFiles;

class EditorTabSwitch {
 public:
  struct Step {
    bool taken = false;  // the key goes no further (always so with a target)
    int target = -1;     // the editor to bring to the front, -1 none
  };

  // A key went down or up: `tab` is Tab or Backtab going down, `ctrl` and `shift` whether
  // those are held (Backtab counts as Shift).
  Step Key(bool tab, bool ctrl, bool shift, const OpenFiles& files);

 private:
  bool ctrl_was_down_ = false;
  bool last_was_tab_ = false;
  bool first_switch_ = true;
};

}  // namespace workbench
