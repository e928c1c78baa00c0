#include "build_debug/debug/debug_control.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "build_debug/debug/debug_layout.h"
#include "platform/message_box.h"
#include "resources/string_ids.h"
#include "services/message_strings.h"
#include "services/registry_settings.h"

namespace build_debug {

namespace {

namespace ids = string_ids::DebugUnit;

constexpr char kSleeping[] = "Sleeping";
constexpr char kRunning[] = "Running";
constexpr char kIdle[] = "Idle";
constexpr int kSlowestStep = kSpeedSteps - 1;
constexpr double kFastestMs = 40;
constexpr double kSlowestMs = 1000;
// StopDevice: command 7 with one byte 0, two on the 4,096-word parts.
constexpr std::uint8_t kPacketCommand = 7;

}  // namespace

int SpeedInterval(int step) {
  // Logarithmic steps from 40 ms to 1000 ms.
  double exponent = std::log10(kFastestMs) +
                    step * (std::log10(kSlowestMs) - std::log10(kFastestMs)) / kSlowestStep;
  return static_cast<int>(std::lround(std::pow(10.0, exponent)));
}

std::string SpeedLabel(int step) {
  if (step == 0) return "Max";
  if (step == kSlowestStep) return "Min";
  return std::to_string(kSlowestStep - step);
}

DebugControl::DebugControl(DebugProtocol& debug, KeyLink& link, QvKeyUnit& key, ObjectImage& image,
                           const workbench::MessageStrings& messages,
                           workbench::RegistrySettings& settings, KeyNotifications& notifications,
                           DebugSurroundings& surroundings)
    : debug_(debug),
      link_(link),
      key_(key),
      image_(image),
      messages_(messages),
      settings_(settings),
      notify_(notifications),
      around_(surroundings) {
  debug_.SetDebugWindow(this);
  panel_.speed_text = SpeedLabel(0);
}

DebugControl::~DebugControl() {
  debug_.SetDebugWindow(nullptr);
  debug_.SetWorker(nullptr);
}

void DebugControl::Attach(std::function<void()> hide, std::function<void()> changed,
                          workbench::PlacedWindow* placed, DebugLinkWorker::Post post) {
  hide_ = std::move(hide);
  changed_ = std::move(changed);
  placed_ = placed;
  worker_.SetPost(std::move(post));
}

std::function<void(bool)> DebugControl::InThisSession(std::function<void(bool)> then) {
  return [this, session = session_, then = std::move(then)](bool ok) {
    if (session == session_ && in_session_ && !closing_) then(ok);
  };
}

void DebugControl::Changed() {
  if (changed_) changed_();
}

void DebugControl::SetMask(int mask) {
  panel_.mask = mask;
  Changed();
}

void DebugControl::UpdateButtons() {
  SetMask(debug_.Live().BreakAddress == AddressNone ? kIdleMask : kIdleMask | kButtonPoll);
}

void DebugControl::HideDebugWindow() {
  // The session ends first: the window goes once its link is closed.
  if (in_session_ && !closing_) {
    CloseSession([this] {
      if (hide_) hide_();
    });
    return;
  }
  if (hide_) hide_();
}

bool DebugControl::Resend() {
  // A packet that does not go out shows in the next poll, which ends the session.
  return debug_.SendDebugResume(debug_.LastAction());
}

void DebugControl::HopBTNClick() {
  // A line that jumps to itself is never left: Stop is what ends such a Hop.
  SetMask(kButtonStop);
  std::ignore = debug_.SendDebugResume(kActionStep);
  hop_ = true;
  last_line_ = around_.ListingLine(debug_.Live().PC);
}

void DebugControl::JogBTNClick() {
  SetMask(kButtonStop);
  std::ignore = debug_.SendDebugResume(kActionStep);
  hop_ = true;
  last_line_ = image_.AddressLine[static_cast<std::size_t>(debug_.Live().PC & (kProgramWords - 1))];
  continuous_ = true;
}

void DebugControl::StepBTNClick() {
  SetMask(0);
  std::ignore = debug_.SendDebugResume(kActionStep);
  hop_ = false;
}

void DebugControl::WalkBTNClick() {
  SetMask(kButtonStop);
  std::ignore = debug_.SendDebugResume(kActionStep);
  hop_ = false;
  continuous_ = true;
}

void DebugControl::RunBTNClick() {
  hop_ = false;
  if (debug_.Live().BreakAddress == AddressNone) {
    SetMask(kButtonPoll | kButtonStop);
    std::ignore = debug_.SendDebugResume(kActionRunFree);
  } else {
    SetMask(0);
    std::ignore = debug_.SendDebugResume(kActionRunToBreak);
  }
}

void DebugControl::PollBTNClick() {
  hop_ = false;
  if (debug_.Live().BreakAddress == AddressNone) {
    SetMask(kButtonPoll | kButtonStop);
    StopDevice();
  } else {
    SetMask(kButtonStop);
    std::ignore = debug_.SendDebugResume(kActionRunToBreak);
  }
  continuous_ = true;
}

void DebugControl::StopBTNClick() {
  SetMask(0);
  if (debug_.LastAction() == kActionRunFree) StopDevice();
  // Hop and Jog step on while the PC stays in its line, whatever else has stopped.
  hop_ = false;
  continuous_ = false;
}

void DebugControl::ResetBTNClick() {
  ResetChip([this](bool ok) {
    if (!ok) {
      debug_.EndSessionOnLinkFailure();
      return;
    }
    if (around_.UsesExternalAssembler()) around_.ListPrepareDebugView();
  });
}

void DebugControl::RegistersBTNClick() { around_.Show(DebugSurroundings::kRegisters, true); }
void DebugControl::WatchBTNClick() { around_.Show(DebugSurroundings::kWatch, true); }

void DebugControl::CodeBTNClick() {
  around_.Show(
      around_.UsesExternalAssembler() ? DebugSurroundings::kList : DebugSurroundings::kCode, true);
}

void DebugControl::QuitBTNClick() { HideDebugWindow(); }

void DebugControl::ResetPosBTNClick() {
  if (messages_.YesNoBoxById(ids::SCU_RESET_POSITIONS, ids::SCU_RESET_POSITIONS_CAPTION) !=
      platform::kAnswerYes)
    return;
  std::ignore = settings_.WriteRegInt(kUseRegPositions, 0);
  ArrangeDebugWindows();
}

void DebugControl::WalkSpeedClick(int tag) {
  int step = tag + panel_.speed_step;
  if (step < 0 || step > kSlowestStep) return;
  panel_.speed_step = step;
  panel_.speed_text = SpeedLabel(step);
  panel_.interval = SpeedInterval(step);
  Changed();
}

void DebugControl::StopDevice() {
  std::vector<std::uint8_t> stop = image_.Device4K
                                       ? std::vector<std::uint8_t>{kPacketCommand, 2, 0, 0}
                                       : std::vector<std::uint8_t>{kPacketCommand, 1, 0};
  // Through the session's worker a failure ends the session; at once it is only told.
  if (!debug_.Transfer(std::move(stop))) link_.ReportLinkError();
}

void DebugControl::ResetChip(std::function<void(bool ok)> then) {
  hop_ = false;
  continuous_ = false;
  if (debug_.FreshData()) {
    debug_.Live().PC = (debug_.MemoryWords() - 1) & 0xF77;
    std::ignore = debug_.SendDebugResume(kActionReset);
  }
  worker_.Run(
      [this] {
        if (!link_.ClockCommand(6)) return false;
        std::ignore = key_.ReleaseChip();  // a failure has shown its box
        return true;
      },
      InThisSession(std::move(then)));
}

struct DebugControl::TickRead {
  std::uint8_t status = 0;
  bool read = false;
  std::vector<std::uint8_t> report;
};

void DebugControl::TimerTick() {
  if (!link_.IsLinkOpen()) {
    panel_.timer_on = false;
    Changed();
    KeyLost();
    HideDebugWindow();
    return;
  }
  // A slow key answers later than the next tick: one tick's polls at a time.
  if (tick_pending_) return;
  tick_pending_ = true;
  // A stopped chip whose state is read needs nothing more: reading it again each tick would
  // take the change marks away after one tick.
  const bool read = !debug_.FreshData();
  const DebugProtocol::ReportShape shape = debug_.Shape();
  const unsigned packets = debug_.Packets();
  auto found = std::make_shared<TickRead>();
  worker_.Run(
      [this, read, shape, found] {
        // The second answer counts.
        std::uint8_t status = 0;
        if (!debug_.PollOnce(status) || !debug_.PollOnce(status)) return false;
        found->status = status;
        if (status != kStatusStopped || !read) return true;
        found->read = true;
        return debug_.ReadReport(shape, found->report);
      },
      InThisSession([this, shape, packets, found](bool ok) {
        tick_pending_ = false;
        if (!ok) {
          debug_.EndSessionOnLinkFailure();
          return;
        }
        TickDone(*found, shape, packets);
      }));
}

void DebugControl::TickDone(const TickRead& found, const DebugProtocol::ReportShape& shape,
                            unsigned packets) {
  debug_.SetLastStatus(found.status);
  if (found.status != kStatusStopped) {
    if (!debug_.FreshData()) {
      panel_.status = found.status == kStatusSleeping ? kSleeping : kRunning;
      Changed();
    }
    return;
  }
  // Read before a packet that has set the chip going again: the stop that packet ends in is
  // read by a later tick.
  if (debug_.FreshData() || !found.read || packets != debug_.Packets()) return;
  panel_.status = kIdle;
  Changed();
  debug_.ApplyReport(shape, found.report);
  const auto& live = debug_.Live();
  if (live.PC == live.BreakAddress) {
    // Only Poll goes on from the breakpoint: a run to the breakpoint sent again from there
    // would set the chip running at once, so a Run would never stop at it.
    bool polling = continuous_ && debug_.LastAction() == kActionRunToBreak;
    hop_ = false;
    continuous_ = polling;
    debug_.RedrawDebugViews();
    if (polling) {
      std::ignore = Resend();
    } else {
      UpdateButtons();
    }
    return;
  }
  int line = around_.ListingLine(live.PC);
  if (line == last_line_ && hop_) {
    std::ignore = Resend();  // still inside the line: step on
    return;
  }
  last_line_ = line;
  debug_.RedrawDebugViews();
  if (continuous_) {
    std::ignore = Resend();
  } else {
    UpdateButtons();
  }
}

void DebugControl::DebugProgrammed(const std::function<void()>& show) {
  if (key_.IsCalibrating()) around_.ShowIrcWindow();
  show();
}

void DebugControl::FormCreate() {
  if (placed_) std::ignore = settings_.RestoreFormPlacement(kPlacement, *placed_);
  // Step 0, as a slower and a faster click leave it.
  WalkSpeedClick(1);
  WalkSpeedClick(-1);
}

void DebugControl::FormDestroy() {
  if (placed_) std::ignore = settings_.SaveFormPlacement(kPlacement, *placed_);
}

void DebugControl::FormShow() {
  in_session_ = true;
  closing_ = false;
  ++session_;
  key_lost_ = false;
  const bool external = around_.UsesExternalAssembler();
  if (external && !around_.LoadListing()) {
    if (around_.TellListingFailure())
      std::ignore = messages_.MsgBoxById(ids::SCU_LST_LOAD_FAILED, ids::SCU_LST_LOAD_CAPTION);
    HideDebugWindow();
    return;
  }
  panel_.hop_jog_visible = !external;
  panel_.watch_enabled = image_.WatchCount > 0;
  panel_.status.clear();
  hop_ = continuous_ = false;
  last_line_ = -1;
  SetMask(0);
  key_.UpdateMemorySize();
  around_.Show(DebugSurroundings::kRegisters, true);
  if (!external) around_.Show(DebugSurroundings::kCode, true);
  if (panel_.watch_enabled) around_.Show(DebugSurroundings::kWatch, true);
  ArrangeDebugWindows();
  around_.EnableMainCommands(false);

  debug_.SetLastStatus(0);
  debug_.SetFreshData(false);
  debug_.Live().BreakAddress = image_.BreakAddress;
  debug_.SetFirstRefresh(true);
  debug_.SetWorker(&worker_);
  tick_pending_ = false;
  // A session whose key does not answer ends at once, after the report: the window would
  // otherwise stand there with every button off, and a run started to debug only would never
  // end.
  const auto end_on_failure = [this](bool ok) {
    if (!ok) debug_.EndSessionOnLinkFailure();
    return ok;
  };
  worker_.RunAlways([this, port = link_.ChoosePort()] { return link_.OpenKey(port); },
                    InThisSession([this, end_on_failure](bool opened) {
                      if (!end_on_failure(opened)) return;
                      ResetChip(InThisSession([this, end_on_failure](bool reset) {
                        if (!end_on_failure(reset)) return;
                        panel_.timer_on = true;
                        Changed();
                      }));
                    }));
}

void DebugControl::FormHide() {
  if (in_session_ && !closing_) CloseSession({});
}

void DebugControl::CloseSession(std::function<void()> then) {
  closing_ = true;
  around_.Hide(DebugSurroundings::kRegisters);
  around_.Hide(DebugSurroundings::kCode);
  around_.Hide(DebugSurroundings::kWatch);
  panel_.timer_on = false;
  panel_.mask = 0;
  Changed();
  worker_.RunAlways(
      [this] {
        if (!link_.IsLinkOpen()) return true;
        // The port is let go also when the clock does not stop: left open, the next
        // programming run would wait for it and give up.
        if (link_.ClockCommand(7)) {
          link_.CloseKey();
        } else {
          link_.ClosePortHandle();
        }
        return true;
      },
      [this, session = session_, then = std::move(then)](bool) {
        // A window shown again meanwhile has begun the next session, whose link opens after
        // this closing: nothing of this one is left to end.
        if (session != session_) return;
        SessionClosed();
        if (then) then();
      });
}

void DebugControl::SessionClosed() {
  debug_.SetWorker(nullptr);
  around_.EnableMainCommands(true);
  around_.ListLeaveDebug();
  in_session_ = false;
  closing_ = false;
  notify_.KeyNotify(kKeyDebugHidden, true);
  if (around_.DebugOnly()) around_.CloseMainWindow();
}

void DebugControl::FormActivate() { around_.BringToFront(); }

int DebugControl::ArrangedSet() const {
  return 1 | (around_.UsesExternalAssembler() ? 4 : 2) | (panel_.watch_enabled ? 8 : 0);
}

void DebugControl::ArrangeDebugWindows() {
  std::int32_t keep = 0;
  std::ignore = settings_.ReadRegInt(kUseRegPositions, keep);
  // Kept places are those of the windows they were arranged for: a window that had none (the
  // watch window of a program that now has watch entries) would open over the others. Places
  // kept before the set was noted stay.
  std::int32_t arranged = ArrangedSet();
  std::ignore = settings_.ReadRegInt(kArrangedWindows, arranged);
  if ((keep != 0 && arranged == ArrangedSet()) || !placed_) return;
  using W = DebugSurroundings;
  auto* registers = around_.Placed(W::kRegisters);
  auto* watch = around_.Placed(W::kWatch);
  DebugLayoutSizes sizes;
  const LayoutRect screen = around_.ScreenArea();
  sizes.screen_left = screen.left;
  sizes.screen_top = screen.top;
  sizes.screen_width = screen.width;
  sizes.screen_height = screen.height;
  sizes.debug_width = placed_->Width();
  sizes.debug_height = placed_->Height();
  sizes.register_width = registers ? registers->Width() : 0;
  sizes.register_height = registers ? registers->Height() : 0;
  sizes.watch_width = watch ? watch->Width() : 0;
  sizes.watch_height = watch ? watch->Height() : 0;
  sizes.watch_shown = watch && panel_.watch_enabled;
  sizes.code_width = around_.WantedWidth(around_.UsesExternalAssembler() ? W::kList : W::kCode);
  sizes.frame = around_.WindowFrame();
  const DebugLayout layout = ArrangeDebugLayout(sizes);
  auto place = [](workbench::PlacedWindow& window, const LayoutRect& r) {
    window.SetBounds(r.left, r.top, r.width, r.height);
  };
  place(*placed_, layout.debug);
  if (registers) place(*registers, layout.registers);
  for (auto below : {W::kCode, W::kList})
    if (auto* window = around_.Placed(below)) place(*window, layout.code);
  if (watch) place(*watch, layout.watch);
  std::ignore = settings_.WriteRegInt(kUseRegPositions, 1);
  std::ignore = settings_.WriteRegInt(kArrangedWindows, ArrangedSet());
  std::ignore = settings_.SaveFormPlacement(kPlacement, *placed_);
  for (auto which : {W::kRegisters, W::kCode, W::kList, W::kWatch})
    if (auto* window = around_.Placed(which))
      std::ignore = settings_.SaveFormPlacement(around_.PlacementName(which), *window);
}

}  // namespace build_debug
