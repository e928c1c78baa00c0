// Background formatting: slices run from a scheduler the test drives by hand, against a
// clock that moves only when read, so every run is the same and nothing waits.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "test_support.h"

namespace scrivlet {
namespace {

using testing::FixedWidthMeasurer;
using testing::Load;

// Every reading moves the clock on by `step` milliseconds: work takes time.
class SteppingClock : public TTickClock {
 public:
  int64_t now = 1000;
  int64_t step = 1;
  int64_t Milliseconds() override {
    now += step;
    return now;
  }
};

class ManualScheduler : public TSliceScheduler {
 public:
  std::function<void()> pending;
  int requests = 0;
  int cancels = 0;
  void RequestSlice(std::function<void()> slice) override {
    pending = std::move(slice);
    ++requests;
  }
  void Cancel() override {
    pending = nullptr;
    ++cancels;
  }
  // Runs the requested slice, as the event loop would; false when none was requested.
  bool RunOne() {
    if (!pending) return false;
    auto slice = std::move(pending);
    pending = nullptr;
    slice();
    return true;
  }
  int RunAll() {
    int n = 0;
    while (RunOne()) ++n;
    return n;
  }
};

std::string ManyParagraphs(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "word word word" + std::string(i + 1 < n ? "\r\n" : "");
  return text;
}

class FormatThreadTest : public ::testing::Test {
 protected:
  FixedWidthMeasurer measurer_{7, 12};
  SteppingClock clock_;
  ManualScheduler scheduler_;
  std::unique_ptr<TScrivlet> s_;
  void SetUp() override {
    s_ = std::make_unique<TScrivlet>(TScrivletServices{&clock_, &scheduler_, nullptr});
    s_->SetMeasurer(&measurer_);
    s_->SetBounds(8 + 70 + 8, 60);  // "word word " and "word": two lines a paragraph
    s_->CreateHandle();
  }
};

TEST_F(FormatThreadTest, ALongTextIsLaidOutInSlicesWithinTheBudget) {
  Load(*s_, ManyParagraphs(1000));
  ASSERT_TRUE(scheduler_.pending) << "the load asked for a slice";
  EXPECT_EQ(s_->LineCount(), 1000) << "nothing laid out yet";

  const int64_t before = clock_.now;
  ASSERT_TRUE(scheduler_.RunOne());
  const int64_t spent = clock_.now - before;
  const int32_t done = s_->Table.FirstToFormat();
  EXPECT_GT(done, 0);
  EXPECT_LT(done, 1000) << "one slice does not do it all";
  // The budget is checked between paragraphs: a slice overruns it by one paragraph at most.
  EXPECT_LE(spent, kFormatSliceMs + 4);
  EXPECT_EQ(s_->LineCount(), 1000 + done) << "the line count grows as the slices go";
  ASSERT_TRUE(scheduler_.pending) << "work is left, so the next slice is asked for";

  scheduler_.RunAll();
  EXPECT_EQ(s_->LineCount(), 2000);
  EXPECT_EQ(s_->Table.LastToFormat(), -1);
  EXPECT_EQ(s_->Table.FirstToFormat(), 1000);
  s_->SelfTest();
}

TEST_F(FormatThreadTest, ProgressFiresAtItsPaceAndOnceAtTheEnd) {
  std::vector<int64_t> fired;
  s_->ProgressInterval = 40;
  s_->OnProgress = [&](TParagraphsList&) { fired.push_back(clock_.now); };
  Load(*s_, ManyParagraphs(1000));
  fired.clear();
  scheduler_.RunAll();
  ASSERT_GE(fired.size(), 2u);
  for (size_t k = 1; k + 1 < fired.size(); ++k) EXPECT_GT(fired[k] - fired[k - 1], 40) << k;
  EXPECT_EQ(s_->Table.LastToFormat(), -1) << "the last call comes when the backlog is done";
}

TEST_F(FormatThreadTest, TheTextCanBeEditedBetweenSlicesAndEndsLaidOutAsAFreshOne) {
  Load(*s_, ManyParagraphs(400));
  scheduler_.RunOne();
  s_->SetSelStart(s_->Table.Items(300).StartOffset);
  s_->InsertTextBuf("x\r\nmore words here ");
  s_->SetSelStart(3);
  s_->InsertTextBuf("yy yy yy yy yy");
  scheduler_.RunAll();
  s_->SelfTest();
  TScrivlet fresh;
  testing::LayOutAtOnce(fresh, measurer_, 8 + 70 + 8, 60);
  Load(fresh, s_->Text());
  EXPECT_EQ(s_->LineCount(), fresh.LineCount());
  for (int32_t i = 0; i < s_->ParagraphCount(); ++i)
    ASSERT_EQ(s_->Table.Items(i).FirstLine, fresh.Table.Items(i).FirstLine) << i;
}

TEST_F(FormatThreadTest, NothingRunsWhileUpdatesAreLockedAndTheUpdateEndResumes) {
  Load(*s_, ManyParagraphs(200));
  s_->BeginUpdate();
  EXPECT_FALSE(s_->FormatStep());
  scheduler_.RunOne();
  EXPECT_EQ(s_->LineCount(), 200) << "a slice under an open update does nothing";
  EXPECT_FALSE(scheduler_.pending);
  s_->EndUpdate();
  ASSERT_TRUE(scheduler_.pending);
  scheduler_.RunAll();
  EXPECT_EQ(s_->LineCount(), 400);
}

TEST_F(FormatThreadTest, AnEditAfterTheBacklogIsDoneLaysOutOnlyWhatChanged) {
  Load(*s_, ManyParagraphs(300));
  scheduler_.RunAll();
  const int requests = scheduler_.requests;
  s_->SetBounds(8 + 70 + 8, 24);  // (same width: nothing to lay out again)
  s_->SetSelStart(s_->Table.Items(150).StartOffset);
  s_->InsertTextBuf("z");  // below the window: goes to the backlog
  EXPECT_TRUE(scheduler_.pending);
  EXPECT_GT(scheduler_.requests, requests);
  EXPECT_EQ(s_->Table.FirstToFormat(), 150);
  EXPECT_EQ(s_->Table.LastToFormat(), 150);
  scheduler_.RunAll();
  EXPECT_EQ(s_->Table.LastToFormat(), -1);
  s_->SelfTest();
}

TEST_F(FormatThreadTest, ImmediateModeIsFinalRightAfterLoadingAndOnNeedWaits) {
  s_->SetUpdateMode(TzkUpdateMode::umImmediate);
  Load(*s_, ManyParagraphs(50));
  EXPECT_EQ(s_->LineCount(), 100);
  EXPECT_FALSE(scheduler_.pending);
  s_->SetUpdateMode(TzkUpdateMode::umOnNeed);
  Load(*s_, ManyParagraphs(50));
  EXPECT_EQ(s_->LineCount(), 50);
  EXPECT_FALSE(scheduler_.pending);
  EXPECT_EQ(s_->GetLineText(41), "word") << "laid out up to the line asked for";
  EXPECT_LT(s_->LineCount(), 100);
}

// Strings that run on over lines, ";" comments, MOV: what an unmatched quote turns around.
void AddRunOnRules(TScrivlet& m) {
  m.Keywords.AddKeyword("MOV", kWholeWord, kStyleBold, 1, 0, kNoColor, 0x0000FF);
  m.StartStopKeys.AddStartStopKey("\"", "\"", 0, 0, 3, 0, kNoColor, 0x800000, false);
  m.StartStopKeys.AddStartStopKey(";", "", 0, 0, 2, 0, kNoColor, 0x808080, true);
}

// One letter per character: string, comment, keyword or plain.
std::string Colours(TScrivlet& m) {
  return testing::StyleLetters(m, [](const TStyleRun& r) {
    if (!(r.RunFlags & kRunHasAttributes)) return '.';
    return r.Foregnd == 0x800000   ? 's'
           : r.Foregnd == 0x808080 ? 'c'
           : r.Foregnd == 0x0000FF ? 'M'
                                   : '?';
  });
}

TEST_F(FormatThreadTest, AQuoteThatTurnsTheRestOfTheTextAroundIsRescannedInSlicesAndEndsAsAtOnce) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "MOV \"a\" b ; c\r\n";
  s_->SetBounds(400, 60);
  AddRunOnRules(*s_);
  Load(*s_, text);
  scheduler_.RunAll();
  TScrivlet ref;  // the same text and edits, laid out and highlighted at once
  testing::LayOutAtOnce(ref, measurer_, 400, 60);
  AddRunOnRules(ref);
  Load(ref, text);
  ASSERT_EQ(Colours(*s_), Colours(ref));
  const int32_t last_para = s_->ParagraphCount() - 2;
  auto last_line = [&](TScrivlet& m) {
    return Colours(m).substr(Colours(m).rfind('|', Colours(m).size() - 2));
  };
  struct Step {
    int32_t at;
    const char* insert;  // nullptr: the character at `at` is deleted
    bool finish_first;   // the slices end before the step; else it lands amid the rescan
  };
  const Step steps[] = {{4, "\"", true},
                        {4, nullptr, true},
                        {4, "\"", false},
                        {16 * 100, "\"", false},
                        {4, nullptr, false}};
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.at) + (step.insert ? " typed" : " deleted"));
    if (step.finish_first)
      scheduler_.RunAll();
    else
      scheduler_.RunOne();
    for (TScrivlet* m : {s_.get(), &ref}) {
      m->Select(step.insert ? step.at : step.at + 1, step.at);
      m->InsertTextBuf(step.insert ? step.insert : "");
    }
    if (step.finish_first) {
      // The keystroke rescans what the window shows; the rest of the text waits for the slices.
      EXPECT_TRUE(scheduler_.pending);
      EXPECT_EQ(Colours(*s_).substr(0, 60), Colours(ref).substr(0, 60))
          << "the window shows it right at once";
      EXPECT_NE(last_line(*s_), last_line(ref))
          << "paragraph " << last_para << " was rescanned at once";
    }
  }
  scheduler_.RunAll();
  EXPECT_EQ(Colours(*s_), Colours(ref));
  EXPECT_NO_THROW(s_->SelfTest());
  // The text as the steps left it, loaded afresh, has the same colours.
  TScrivlet fresh;
  testing::LayOutAtOnce(fresh, measurer_, 400, 60);
  AddRunOnRules(fresh);
  Load(fresh, ref.Text());
  EXPECT_EQ(Colours(ref), Colours(fresh));
}

// Replace All over every line of a long text is one change: it rescans what the window shows at
// once and leaves the rest to the slices, which end with every line highlighted as at once.
TEST_F(FormatThreadTest, AChangeOverManyLinesIsRescannedInSlicesAndEndsAsAtOnce) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "MOV \"a\" b ; c\r\n";
  s_->SetBounds(400, 60);
  AddRunOnRules(*s_);
  Load(*s_, text);
  scheduler_.RunAll();
  TScrivlet ref;
  testing::LayOutAtOnce(ref, measurer_, 400, 60);
  AddRunOnRules(ref);
  Load(ref, text);
  ASSERT_EQ(Colours(*s_), Colours(ref));
  for (TScrivlet* m : {s_.get(), &ref}) {
    EXPECT_EQ(m->ReplaceAll("b", "MOV", false, true), 300);
  }
  EXPECT_EQ(Colours(*s_).substr(0, 60), Colours(ref).substr(0, 60))
      << "the window shows it right at once";
  EXPECT_TRUE(scheduler_.pending) << "the rest is left to the slices";
  EXPECT_NE(Colours(*s_), Colours(ref)) << "not every line was rescanned at once";
  scheduler_.RunAll();
  EXPECT_EQ(Colours(*s_), Colours(ref));
  EXPECT_NO_THROW(s_->SelfTest());
  s_->Undo();
  ref.Undo();
  scheduler_.RunAll();
  EXPECT_EQ(Colours(*s_), Colours(ref));
}

TEST_F(FormatThreadTest, DestroyingTheControlForgetsTheSliceItAskedFor) {
  Load(*s_, ManyParagraphs(500));
  ASSERT_TRUE(scheduler_.pending);
  s_.reset();
  EXPECT_FALSE(scheduler_.pending) << "no slice can reach the freed control";
  EXPECT_GE(scheduler_.cancels, 1);
}

}  // namespace
}  // namespace scrivlet
