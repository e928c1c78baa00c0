#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "build_debug/key/gui/qt_event_poster.h"
#include "services/gui/modal_dialogs.h"
#include "workbench/box_log.h"
#include "workbench/command_line.h"
#include "workbench/event_gaps.h"
#include "workbench/gui/accepting_dialogs.h"
#include "workbench/gui/application.h"
#include "workbench/gui/event_gap_timer.h"
#include "workbench/gui/program_parts.h"
#include "workbench/gui/qt_message_boxes.h"

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// QVKEY_GAP_MS: the shortest gap the log writes; 50 ms unless it is a number of 1 or more.
std::chrono::milliseconds GapThreshold() {
  const std::string text = Environment("QVKEY_GAP_MS");
  char* end = nullptr;
  const long ms = std::strtol(text.c_str(), &end, 10);
  return !text.empty() && *end == '\0' && ms >= 1 ? std::chrono::milliseconds(ms)
                                                  : std::chrono::milliseconds(50);
}

int Run(QApplication& app, const std::vector<std::string>& parameters, gui::QtEventPoster& events) {
  // QVKEY_BOX_LOG runs the program without a user: boxes go to the log and are answered from
  // QVKEY_BOX_ANSWERS, dialogs are accepted.
  const std::string box_log = Environment("QVKEY_BOX_LOG");
  gui::RunOptions options;
  options.quit_after_start = Environment("QVKEY_QUIT_AFTER_START") == "1";
  if (!box_log.empty()) {
    workbench::LoggedMessageBoxes boxes(box_log, Environment("QVKEY_BOX_ANSWERS"));
    gui::AcceptingModalDialogs dialogs;
    return gui::RunQVKey(app, parameters, boxes, dialogs, options, gui::BuildDebugParts(events));
  }
  gui::QtMessageBoxes boxes;
  gui::QtModalDialogs dialogs;
  return gui::RunQVKey(app, parameters, boxes, dialogs, options, gui::BuildDebugParts(events));
}

}  // namespace

int main(int argc, char** argv) {
  // Qt removes the switches it knows from argv: ours are taken first.
  const std::vector<std::string> parameters = workbench::ProgramParameters(argc, argv);
  QApplication app(argc, argv);
  gui::QtEventPoster events;

  // QVKEY_GAP_LOG measures how long the event loop is held up, for the whole run.
  const std::string gap_log = Environment("QVKEY_GAP_LOG");
  if (gap_log.empty()) return Run(app, parameters, events);
  workbench::EventGapLog gaps(gap_log, GapThreshold());
  gui::EventGapTimer ticks(gaps);
  const int code = Run(app, parameters, events);
  gaps.WriteLongest();
  return code;
}
