#include "build_debug/tools/extern_lang.h"

#include <gtest/gtest.h>

#include "platform/message_box.h"
#include "services/localize.h"
#include "services/message_strings.h"
#include "tests/build_debug/image/image_fixture.h"

namespace build_debug {
namespace {

class ExternLangTest : public ::testing::Test {
 protected:
  void SetUp() override {
    boxes_.AnswerWithFirstButton();  // the unit's one box has only OK
    texts_.InitLocalization("x");
  }

  ImageHolder image_;
  workbench::Localizer texts_;
  platform::RecordingMessageBoxes boxes_;
  workbench::MessageStrings strings_{texts_, boxes_};
  ExternLangUnit unit_{*image_, strings_};
};

TEST_F(ExternLangTest, WatchesEnterTheImage) {
  image_->WatchCount = 5;
  std::vector<T_EXTLANG_WatchInfo> watches = {
      {"abcdefghijklmnopqrstuvwxyz0123456789ABCD", 0x10308, 0, 32, SHEX},
      {"n", 0x0012, 0, 4, FSTR},
  };
  EXPECT_TRUE(unit_.SetImageWatches(watches));
  EXPECT_TRUE(boxes_.Boxes().empty());
  ASSERT_EQ(image_->WatchCount, 2);
  const WatchEntry& first = image_->Watches[0];
  EXPECT_STREQ(first.Name, "abcdefghijklmnopqrstuvwxyz01234");  // 31 characters
  EXPECT_EQ(int{first.Address}, 0x0308);                        // 16 bits
  EXPECT_EQ(first.Width, 32);
  EXPECT_EQ(first.Format, SHEX);
  EXPECT_STREQ(image_->Watches[1].Name, "n");
  EXPECT_EQ(image_->Watches[1].Format, FSTR);

  EXPECT_TRUE(unit_.SetImageWatches({}));
  EXPECT_EQ(image_->WatchCount, 0);
}

TEST_F(ExternLangTest, ThirtyThreeWatchesAreCutWithABox) {
  std::vector<T_EXTLANG_WatchInfo> watches(33, T_EXTLANG_WatchInfo{"w", 1, 0, 8, UDEC});
  watches[31].Name = "last kept";
  watches[32].Name = "dropped";
  EXPECT_TRUE(unit_.SetImageWatches(watches));
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].text,
            "You have 33 WATCH variables, and the max allowed is 32.\r\rOnly the first 32 will be "
            "used.");
  EXPECT_EQ(image_->WatchCount, 32);
  EXPECT_STREQ(image_->Watches[31].Name, "last kept");
}

TEST_F(ExternLangTest, BreakOnlyWhenGiven) {
  image_->BreakAddress = 0x123;
  EXPECT_TRUE(unit_.SetImageBreak({"__QV_BREAK", -1, -1}));
  EXPECT_EQ(image_->BreakAddress, 0x123);
  EXPECT_TRUE(unit_.SetImageBreak({"__QV_BREAK", 0, 4}));
  EXPECT_EQ(image_->BreakAddress, 0);
}

}  // namespace
}  // namespace build_debug
