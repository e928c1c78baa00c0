// TLazyShift on a plain vector, against the same shifts written at once; then the paragraph
// table's positions through edits and far reads.

#include "editor_control/lazy_shift.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "test_support.h"

namespace scrivlet {
namespace {

// Records as the shift leaves them, beside their true values.
struct Shifted {
  std::vector<int32_t> held;
  std::vector<int32_t> truth;
  TLazyShift shift;
  int32_t writes = 0;  // records written by the shift

  explicit Shifted(int32_t n) : held(static_cast<size_t>(n)), truth(static_cast<size_t>(n)) {
    for (int32_t i = 0; i < n; ++i)
      held[static_cast<size_t>(i)] = truth[static_cast<size_t>(i)] = i * 10;
  }
  int32_t count() const { return static_cast<int32_t>(held.size()); }
  auto adder() {
    return [this](int32_t first, int32_t last, int32_t d) {
      ASSERT_LE(first, last);
      ASSERT_GE(first, 0);
      ASSERT_LT(last, count());
      for (int32_t i = first; i <= last; ++i) held[static_cast<size_t>(i)] += d;
      writes += last - first + 1;
    };
  }
  void Shift(int32_t from, int32_t d) {
    shift.Shift(from, d, count(), adder());
    for (int32_t i = std::max(from, 0); i < count(); ++i) truth[static_cast<size_t>(i)] += d;
  }
  void SettleThrough(int32_t i) { shift.SettleThrough(i, count(), adder()); }
  // The invariant: settled records hold the truth, the rest the truth minus the delta.
  void ExpectInvariant() const {
    for (int32_t i = 0; i < count(); ++i) {
      const auto k = static_cast<size_t>(i);
      EXPECT_EQ(shift.Value(i, held[k]), truth[k]) << i;
      if (!shift.Pending() || i <= shift.At())
        EXPECT_EQ(held[k], truth[k]) << i;
      else
        EXPECT_EQ(held[k] + shift.Delta(), truth[k]) << i;
    }
  }
};

TEST(LazyShiftTest, ShiftsAtOnePlaceWriteNothing) {
  Shifted s(1000);
  for (int k = 0; k < 50; ++k) s.Shift(500, 1);
  s.Shift(500, -20);
  EXPECT_EQ(s.writes, 0) << "typing at one place";
  EXPECT_EQ(s.shift.Delta(), 30);
  s.ExpectInvariant();
}

TEST(LazyShiftTest, AnEditThenAReadFarBehindItSettlesTheRecordsOnTheWayOnce) {
  Shifted s(1000);
  s.Shift(100, 7);
  EXPECT_EQ(s.shift.Value(900, s.held[900]), 900 * 10 + 7) << "read without settling";
  EXPECT_EQ(s.writes, 0);
  s.SettleThrough(900);
  EXPECT_EQ(s.held[900], 900 * 10 + 7);
  EXPECT_EQ(s.writes, 801) << "records 100 .. 900";
  s.SettleThrough(900);
  s.SettleThrough(50);
  EXPECT_EQ(s.writes, 801) << "settled records are not written again";
  s.ExpectInvariant();
}

TEST(LazyShiftTest, AnEditBehindTheStepSettlesUpToItAndOneInFrontStepsBack) {
  Shifted s(1000);
  s.Shift(100, 5);
  s.Shift(130, 2);  // behind: records 100 .. 129 settle
  EXPECT_EQ(s.writes, 30);
  s.ExpectInvariant();
  s.Shift(120, -1);  // in front: records 120 .. 129 lag again
  EXPECT_EQ(s.writes, 40);
  EXPECT_EQ(s.shift.At(), 119);
  s.ExpectInvariant();
}

TEST(LazyShiftTest, AStepFarBackWritesTheShiftOutWhenThatIsCheaper) {
  Shifted s(1000);
  s.Shift(990, 3);
  s.Shift(10, 4);  // stepping back 980 records costs more than the 10 behind the step
  EXPECT_EQ(s.writes, 10);
  EXPECT_EQ(s.shift.At(), 9);
  EXPECT_EQ(s.shift.Delta(), 4);
  s.ExpectInvariant();
}

TEST(LazyShiftTest, SettlingToTheEndLeavesNothingPending) {
  Shifted s(100);
  s.Shift(40, 3);
  s.SettleThrough(1000);
  EXPECT_FALSE(s.shift.Pending());
  s.ExpectInvariant();
  s.Shift(100, 5);  // past the end: nothing moves
  s.Shift(-5, 1);   // from before the start: every record
  s.ExpectInvariant();
}

TEST(LazyShiftTest, RandomShiftsAndReadsAgreeWithShiftsWrittenAtOnce) {
  std::mt19937 rng(58);
  Shifted s(500);
  for (int step = 0; step < 2000; ++step) {
    const int32_t at = static_cast<int32_t>(rng() % 520) - 10;
    if (rng() % 3 == 0)
      s.SettleThrough(at);
    else
      s.Shift(at, static_cast<int32_t>(rng() % 21) - 10);
    if (step % 50 == 0) s.ExpectInvariant();
  }
  s.ExpectInvariant();
}

// --- the paragraph table ---

int32_t TrueStart(TScrivlet& s, int32_t i) {
  int32_t start = 0;
  for (int32_t k = 0; k < i; ++k) start += para::Length(s.Table.Record(k)) + 2;
  return start;
}

TEST(LazyShiftTableTest, AKeystrokeThenAReadOfTheLastParagraphSeesTheShift) {
  TScrivlet s;
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "line " + std::to_string(i) + "\r\n";
  testing::Load(s, text);
  s.SetSelStart(s.Table.Items(10).StartOffset + 2);
  testing::Type(s, "abc");
  const int32_t last = s.Table.Count() - 1;
  EXPECT_EQ(s.Table.StartOffsetOf(last), TrueStart(s, last)) << "read without settling";
  EXPECT_EQ(s.Table.Items(last).StartOffset, TrueStart(s, last));
  EXPECT_EQ(s.Table.ParagraphAt(TrueStart(s, 4000)), 4000);
  EXPECT_EQ(s.GetCharAt(TrueStart(s, 4000)), 'l');
  s.SelfTest();
}

TEST(LazyShiftTableTest, ANavigatorBehindAnEditKeepsItsPlace) {
  TScrivlet s;
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "row\r\n";
  testing::Load(s, text);
  TScrivNavigator far(s);
  far.SetOffset(2000 * 5 + 1);  // "o" of paragraph 2000
  ASSERT_EQ(far.GetParaIndex(), 2000);
  s.SetSelStart(5 * 7);
  testing::Type(s, "xyz");
  s.SetSelStart(5 * 9);
  s.InsertTextBuf("\r\nnew\r\n");  // two paragraphs more, in front of it
  EXPECT_EQ(far.Offset(), 2000 * 5 + 1 + 3 + 7);
  EXPECT_EQ(far.GetParaIndex(), 2002);
  EXPECT_EQ(far.GetPosInPara(), 1);
  EXPECT_EQ(far.CharAt(), 'o');
  far.SetOffset(far.Offset() + 1);
  EXPECT_EQ(far.CharAt(), 'w');
  s.SelfTest();
}

// Edits here and there, each followed by reads near and far, against a fresh load of the
// same text.
TEST(LazyShiftTableTest, RandomEditsAndReadsAgreeWithAFreshLoad) {
  std::mt19937 rng(582);
  TScrivlet s;
  std::string text;
  for (int i = 0; i < 400; ++i) text.append("p").append(std::to_string(i)).append("\r\n");
  testing::Load(s, text);
  const char* inserts[] = {"a", "\r\n", "bc\r\nd", ""};
  for (int step = 0; step < 300; ++step) {
    const int32_t at = static_cast<int32_t>(rng() % static_cast<uint32_t>(s.CharCount() + 1));
    const int32_t len = static_cast<int32_t>(rng() % 4);
    s.Select(std::min(at + len, s.CharCount()), at);
    s.InsertTextBuf(inserts[rng() % 4]);
    const int32_t probe = static_cast<int32_t>(rng() % static_cast<uint32_t>(s.Table.Count()));
    ASSERT_EQ(s.Table.StartOffsetOf(probe), TrueStart(s, probe)) << step;
    ASSERT_EQ(s.Table.FirstLineOf(probe), probe) << "one line each, nothing laid out";
    if (step % 3 == 0) {
      ASSERT_EQ(s.Table.Items(probe).StartOffset, TrueStart(s, probe)) << step;
    }
    if (step % 25 == 0) s.SelfTest();
  }
  TScrivlet fresh;
  testing::Load(fresh, s.Text());
  ASSERT_EQ(s.Table.Count(), fresh.Table.Count());
  for (int32_t i = 0; i < s.Table.Count(); ++i)
    ASSERT_EQ(s.Table.Items(i).StartOffset, fresh.Table.Items(i).StartOffset) << i;
  s.SelfTest();
}

}  // namespace
}  // namespace scrivlet
