// The UI thread never waits on the key during a debug session: every opening, read and write
// of the port that the session makes, from its start to its end, happens on another thread.
// The port is the real one on a pseudo-terminal to the simulated key; the opener in between
// only notes the thread of each call.

#include <QApplication>
#include <QThread>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "build_debug/debug/debug_protocol.h"
#include "build_debug/debug/gui/debug_form.h"
#include "platform/settings_store.h"
#include "resources/code_widget_names.h"
#include "services/registry_settings.h"
#include "tests/build_debug/debug/debug_fixture.h"
#include "tests/build_debug/debug/gui/wait_until.h"
#include "tests/build_debug/key/key_fixture.h"
#include "tests/keysim/chip_model.h"

namespace debug_frm = widget_names::DebugFRM;

namespace gui {
namespace {

using namespace build_debug;

// Calls of the port by thread.
struct PortCalls {
  std::atomic<int> on_ui{0};
  std::atomic<int> elsewhere{0};
  void Note() { (QThread::currentThread() == qApp->thread() ? on_ui : elsewhere)++; }
};

class NotingPort : public platform::SerialPort {
 public:
  NotingPort(std::unique_ptr<platform::SerialPort> port, PortCalls& calls)
      : port_(std::move(port)), calls_(calls) {}
  bool Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout,
            std::size_t& count) override {
    calls_.Note();
    return port_->Read(buffer, timeout, count);
  }
  bool Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout,
             std::size_t& count) override {
    calls_.Note();
    return port_->Write(bytes, timeout, count);
  }
  const std::string& DevicePath() const override { return port_->DevicePath(); }
  int Descriptor() const override { return port_->Descriptor(); }

 private:
  std::unique_ptr<platform::SerialPort> port_;
  PortCalls& calls_;
};

class NotingOpener : public platform::SerialPortOpener {
 public:
  NotingOpener(platform::SerialPortOpener& opener, PortCalls& calls)
      : opener_(opener), calls_(calls) {}
  platform::SerialOpenResult Open(std::string_view port_name, int baud) override {
    return Noted(opener_.Open(port_name, baud));
  }
  platform::SerialPortTarget LookUp(std::string_view port_name) override {
    return opener_.LookUp(port_name);
  }
  platform::SerialOpenResult OpenTarget(const platform::SerialPortTarget& target,
                                        int baud) override {
    return Noted(opener_.OpenTarget(target, baud));
  }

 private:
  platform::SerialOpenResult Noted(platform::SerialOpenResult opened) {
    calls_.Note();
    if (opened.port) opened.port = std::make_unique<NotingPort>(std::move(opened.port), calls_);
    return opened;
  }
  platform::SerialPortOpener& opener_;
  PortCalls& calls_;
};

class Around : public DebugSurroundings {
 public:
  explicit Around(const ObjectImage& image) : image_(image) {}
  bool UsesExternalAssembler() const override { return false; }
  int ListingLine(int pc) const override {
    return image_.AddressLine[static_cast<std::size_t>(pc & 0xFFF)];
  }
  void EnableMainCommands(bool) override {}
  bool DebugOnly() const override { return false; }
  void CloseMainWindow() override {}

 private:
  const ObjectImage& image_;
};

class DebugSessionThreadTest : public KeyFixture {
 protected:
  DebugSessionThreadTest() {
    session_link_.ComInit();
    keysim::ChipConfig config;
    config.fusex = 0x0BFE;
    chip_ = std::make_unique<keysim::ChipModel>(config);
    chip_->Install(StartKey());
    image_->WorkingImage[kFusexIndex] = 0x0BFE;
    for (int a = 0; a < 0x80; ++a) {
      image_->WorkingImage[static_cast<std::size_t>(a)] = UsedWord(0x000);
      image_->AddressLine[static_cast<std::size_t>(a)] = 10 + a / 2;
    }
    std::vector<std::uint16_t> memory(2048, 0x0000);
    memory[2045] = 0xA00;  // the program's reset jump, where the monitor keeps it
    chip_->Load(memory);
  }
  ~DebugSessionThreadTest() override {
    form_.reset();
    keys_.clear();
  }

  int Mask() const { return form_->Control().Panel().mask; }
  bool Idle() const { return Mask() == kIdleMask || Mask() == (kIdleMask | kButtonPoll); }
  void Click(const char* name) { form_->Button(name).click(); }
  std::size_t Sent() const { return chip_->DebugCommands().size(); }
  // Clicks and waits for the chip's stop to be shown.
  void Through(const char* name) {
    const std::size_t sent = Sent();
    Click(name);
    ASSERT_TRUE(Until([&] { return Sent() > sent && Idle(); })) << name;
  }

  PortCalls calls_;
  NotingOpener noting_{opener_, calls_};
  KeyLink session_link_{noting_, messages_};
  std::unique_ptr<ObjectImage> image_ = std::make_unique<ObjectImage>();
  std::unique_ptr<keysim::ChipModel> chip_;
  KeyNotices notes_;
  QvKeyUnit key_{session_link_, *image_, messages_, notes_};
  DebugProtocol debug_{session_link_, key_, *image_, messages_};
  Around around_{*image_};
  std::string settings_file_ = FreshSettingsFile();
  platform::SettingsStore store_{settings_file_};
  workbench::RegistrySettings settings_{store_};
  DebugControl control_{debug_,    session_link_, key_,   *image_,
                        messages_, settings_,     notes_, around_};
  std::unique_ptr<TDebugFRM> form_ = std::make_unique<TDebugFRM>(control_, texts_);
};

TEST_F(DebugSessionThreadTest, NoPortCallOfASessionIsMadeOnTheUiThread) {
  form_->show();
  ASSERT_TRUE(Until([this] { return Idle() && form_->Timer().isActive(); }));
  Through(debug_frm::StepBTN);
  Through(debug_frm::StepBTN);
  EXPECT_EQ(debug_.Live().PC, 1);
  // Walk and a free run, each stopped; the free run's stop is its own command.
  for (const char* button : {debug_frm::WalkBTN, debug_frm::RunBTN}) {
    const std::size_t sent = Sent();
    Click(button);
    ASSERT_TRUE(Until([&] { return Sent() > sent + 1 || chip_->Running(); })) << button;
    Click(debug_frm::StopBTN);
    ASSERT_TRUE(Until([this] { return Idle(); })) << button;
  }
  // The register and code windows' changes: a register written by its own command, the PC
  // set, each read back.
  std::ignore = debug_.WriteRegister(0x09, 0x5A);
  debug_.UpdateDebugData();
  ASSERT_TRUE(Until([this] { return debug_.FreshData() && debug_.Live().Registers[9] == 0x5A; }));
  debug_.SetProgramCounter(4);
  ASSERT_TRUE(Until([this] { return debug_.FreshData() && debug_.Live().PC == 4; }));
  Through(debug_frm::ResetBTN);
  Click(debug_frm::QuitBTN);
  ASSERT_TRUE(Until([this] { return !form_->isVisible(); }));
  EXPECT_FALSE(session_link_.IsLinkOpen());
  // The clock-off has no reply: the key takes it in its own time.
  EXPECT_TRUE(Until([this] { return !chip_->ClockRunning(); }));
  EXPECT_TRUE(boxes_.Boxes().empty());

  EXPECT_EQ(calls_.on_ui.load(), 0);
  EXPECT_GT(calls_.elsewhere.load(), 20);
}

}  // namespace
}  // namespace gui
