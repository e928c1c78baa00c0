#include "workbench/editor_tab_switch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workbench/open_files.h"

namespace workbench {
namespace {

// One key event as the window sees it, and the editor it should bring to the front (-1 none).
struct Event {
  bool tab;
  bool ctrl;
  bool shift;
  int target;
};

struct Sequence {
  std::string name;
  std::vector<Event> events;
};

// Four editors, row 3 in front, row 1 in front before it.
OpenFiles FourFiles() {
  OpenFiles files("{Blank_");
  for (int i = 0; i < 3; ++i) files.AddBlank(OpenFiles::kAssemblyKind);
  files.Select(1);
  files.Select(3);
  return files;
}

TEST(EditorTabSwitchTest, TheFirstCtrlTabGoesBackThenTheHeldCtrlWalksTheRows) {
  // Each row is one key event: Tab going down, Ctrl held, Shift held, where it leads.
  const Sequence sequences[] = {
      {"back to the previous, then down the rows with wrap",
       {{false, true, false, -1},
        {true, true, false, 1},
        {false, true, false, -1},
        {true, true, false, 2},
        {false, true, false, -1},
        {true, true, false, 3},
        {false, true, false, -1},
        {true, true, false, 0}}},
      {"Shift walks up and wraps to the last row",
       {{false, true, false, -1},
        {true, true, false, 1},
        {true, true, true, 0},
        {true, true, true, 3}}},
      {"a Ctrl+Tab pressed at once with Ctrl goes back, the next one walks",
       {{true, true, false, 1}, {true, true, false, 2}}},
      {"after Ctrl is let go and another key comes, the next Ctrl+Tab goes back again",
       {{true, true, false, 1},
        {false, false, false, -1},
        {false, false, false, -1},
        {true, true, false, 3}}},
      {"Tab without Ctrl switches nothing", {{true, false, false, -1}, {true, false, true, -1}}},
  };
  for (const Sequence& sequence : sequences) {
    OpenFiles files = FourFiles();
    EditorTabSwitch tab_switch;
    int step_number = 0;
    for (const Event& event : sequence.events) {
      const EditorTabSwitch::Step step = tab_switch.Key(event.tab, event.ctrl, event.shift, files);
      EXPECT_EQ(step.target, event.target) << sequence.name << ", event " << step_number;
      EXPECT_EQ(step.taken, event.target >= 0) << sequence.name << ", event " << step_number;
      if (step.target >= 0) files.Select(step.target);
      ++step_number;
    }
  }
}

TEST(EditorTabSwitchTest, WithOneEditorCtrlTabIsSwallowedAndGoesNowhere) {
  OpenFiles files("{Blank_");
  EditorTabSwitch tab_switch;
  const EditorTabSwitch::Step step = tab_switch.Key(true, true, false, files);
  EXPECT_TRUE(step.taken);
  EXPECT_EQ(step.target, -1);
  EXPECT_FALSE(tab_switch.Key(true, false, false, files).taken);
}

}  // namespace
}  // namespace workbench
