#pragma once
// The debug window against the simulated key, with everything it runs on: a chip of 2,048
// words (four banks) behind a started key, and an image whose first 128 words are a program,
// each word on a listing line the test chooses.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "build_debug/debug/debug_protocol.h"
#include "build_debug/debug/gui/debug_form.h"
#include "build_debug/image/object_image.h"
#include "platform/settings_store.h"
#include "services/registry_settings.h"
#include "tests/build_debug/debug/debug_fixture.h"
#include "tests/build_debug/key/key_fixture.h"
#include "tests/keysim/chip_model.h"

namespace gui {

// The windows around the debugger as far as a session needs them: each address's listing line.
class ListingSurroundings : public build_debug::DebugSurroundings {
 public:
  explicit ListingSurroundings(const build_debug::ObjectImage& image) : image_(image) {}
  bool UsesExternalAssembler() const override { return false; }
  int ListingLine(int pc) const override {
    return image_.AddressLine[static_cast<std::size_t>(pc & 0xFFF)];
  }
  void EnableMainCommands(bool) override {}
  bool DebugOnly() const override { return false; }
  void CloseMainWindow() override {}

 private:
  const build_debug::ObjectImage& image_;
};

// A session that reaches the port through the key fixture's own link.
class DirectLink : public build_debug::KeyFixture {
 protected:
  build_debug::KeyLink& SessionLink() { return link_; }
};

// Links: a key fixture whose SessionLink() is the link the session runs on. Surroundings: the
// windows around the debugger, made from the image.
template <class Links = DirectLink, class Surroundings = ListingSurroundings>
class DebugWindowFixture : public Links {
 protected:
  explicit DebugWindowFixture(const std::function<int(int address)>& listing_line) {
    this->SessionLink().ComInit();
    keysim::ChipConfig config;
    config.fusex = 0x0BFE;  // 2,048 words, four banks
    chip_ = std::make_unique<keysim::ChipModel>(config);
    chip_->Install(this->StartKey());
    image_->WorkingImage[build_debug::kFusexIndex] = 0x0BFE;
    for (int a = 0; a < 0x80; ++a) {
      image_->WorkingImage[static_cast<std::size_t>(a)] = build_debug::UsedWord(0x000);
      image_->AddressLine[static_cast<std::size_t>(a)] = listing_line(a);
    }
  }
  ~DebugWindowFixture() override {
    form_.reset();
    this->keys_.clear();
  }

  int Mask() const { return form_->Control().Panel().mask; }
  void Click(const char* name) { form_->Button(name).click(); }

  std::unique_ptr<build_debug::ObjectImage> image_ = std::make_unique<build_debug::ObjectImage>();
  std::unique_ptr<keysim::ChipModel> chip_;
  build_debug::KeyNotices notes_;
  build_debug::QvKeyUnit key_{this->SessionLink(), *image_, this->messages_, notes_};
  build_debug::DebugProtocol debug_{this->SessionLink(), key_, *image_, this->messages_};
  Surroundings around_{*image_};
  std::string settings_file_ = build_debug::FreshSettingsFile();
  platform::SettingsStore store_{settings_file_};
  workbench::RegistrySettings settings_{store_};
  build_debug::DebugControl control_{debug_,          this->SessionLink(), key_,   *image_,
                                     this->messages_, settings_,           notes_, around_};
  std::unique_ptr<TDebugFRM> form_ = std::make_unique<TDebugFRM>(control_, this->texts_);
};

}  // namespace gui
