// TRunStore and the packed runs of the paragraph table: runs read back as they were put in,
// blocks go back to the heap once nothing in them is used, and what does not fit the packed
// form goes to the paragraph's extension.

#include "editor_control/run_store.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_support.h"

namespace scrivlet {
namespace {

TStyleRun KeyRun(int32_t offset, uint8_t flags, int32_t context = 0) {
  TStyleRun r;
  r.Offset = offset;
  r.RunFlags = flags;
  r.Depth = 0;
  r.Foregnd = 0x800000;
  r.Context = context;
  r.Levels[0] = 7;
  r.KeyLength = 5;
  r.StopLength = 5;
  return r;
}

void ExpectSameRuns(const TRunList& list, const std::vector<TStyleRun>& runs) {
  ASSERT_EQ(list.size(), runs.size());
  for (size_t k = 0; k < runs.size(); ++k) {
    const TStyleRun r = list[k];
    EXPECT_EQ(list.OffsetAt(k), runs[k].Offset) << k;
    EXPECT_EQ(list.FlagsAt(k), runs[k].RunFlags) << k;
    EXPECT_EQ(r.Offset, runs[k].Offset) << k;
    EXPECT_EQ(r.RunFlags, runs[k].RunFlags) << k;
    EXPECT_EQ(r.Depth, runs[k].Depth) << k;
    EXPECT_EQ(r.Foregnd, runs[k].Foregnd) << k;
    EXPECT_EQ(r.Backgnd, runs[k].Backgnd) << k;
    EXPECT_EQ(r.Context, runs[k].Context) << k;
    EXPECT_EQ(r.Cursor, runs[k].Cursor) << k;
    EXPECT_EQ(r.KeyLength, runs[k].KeyLength) << k;
    EXPECT_EQ(r.StopLength, runs[k].StopLength) << k;
    for (int d = 0; d < 16; ++d) EXPECT_EQ(r.Levels[d], runs[k].Levels[d]) << k << " " << d;
  }
  size_t k = 0;
  for (const TStyleRun& r : list) EXPECT_EQ(r.Offset, runs[k++].Offset);
  EXPECT_EQ(k, runs.size());
}

TEST(RunStoreTest, PackedRunsReadBackAsTheyWerePutInAndShareTheirStyles) {
  TRunStore store;
  const std::vector<TStyleRun> a = {KeyRun(1, 0xC1), KeyRun(6, 0xC0), KeyRun(9, 0xC2, 3)};
  const std::vector<TStyleRun> b = {KeyRun(0, 0xC1), KeyRun(4, 0xC0), KeyRun(65535, 0xC2, 3)};
  TRunList* sa = store.Pack(a);
  TRunList* sb = store.Pack(b);
  ASSERT_NE(sa, nullptr);
  ASSERT_NE(sb, nullptr);
  ExpectSameRuns(*sa, a);
  ExpectSameRuns(*sb, b);
  EXPECT_EQ(store.StyleCount(), 3u) << "the same styles at other offsets";
  EXPECT_EQ(store.BlockCount(), 1u);
  EXPECT_EQ(TRunStore::BlockOf(sa), TRunStore::BlockOf(sb));
  TRunStore::Free(sa);
  TRunStore::Free(sb);
}

TEST(RunStoreTest, WhatThePackedFormCannotHoldIsRefused) {
  TRunStore store;
  EXPECT_EQ(store.Pack({}), nullptr) << "no runs, no slice";
  EXPECT_EQ(store.Pack({KeyRun(65536, 0xC0)}), nullptr) << "an offset beyond 16 bits";
  EXPECT_EQ(store.Pack({KeyRun(-1, 0xC0)}), nullptr);
  EXPECT_EQ(store.Pack(std::vector<TStyleRun>(TRunStore::kMaxRuns + 1, KeyRun(0, 0xC0))), nullptr)
      << "more than a block holds";
  TRunList* most = store.Pack(std::vector<TStyleRun>(TRunStore::kMaxRuns, KeyRun(0, 0xC0)));
  ASSERT_NE(most, nullptr);
  EXPECT_EQ(most->size(), TRunStore::kMaxRuns);
  TRunStore::Free(most);
}

TEST(RunStoreTest, TheStyleTableFullRefusesNewStylesButNotKnownOnes) {
  TRunStore store;
  std::vector<TRunList*> slices;
  for (size_t c = 0; c < TRunStore::kMaxStyles; c += 1000) {
    std::vector<TStyleRun> runs;
    for (size_t k = c; k < std::min(c + 1000, TRunStore::kMaxStyles); ++k)
      runs.push_back(KeyRun(0, 0xC0, static_cast<int32_t>(k)));
    slices.push_back(store.Pack(runs));
    ASSERT_NE(slices.back(), nullptr) << c;
  }
  EXPECT_EQ(store.StyleCount(), TRunStore::kMaxStyles);
  EXPECT_EQ(store.Pack({KeyRun(0, 0xC0, -1)}), nullptr) << "a style more";
  TRunList* known = store.Pack({KeyRun(3, 0xC0, 17)});
  ASSERT_NE(known, nullptr);
  EXPECT_EQ((*known)[0].Context, 17);
  for (TRunList* s : slices) TRunStore::Free(s);
  TRunStore::Free(known);
}

TEST(RunStoreTest, ABlockGoesBackToTheHeapWhenNothingInItIsUsedAndItIsNotBeingFilled) {
  TRunStore store;
  std::vector<TRunList*> first_block;
  const std::vector<TStyleRun> runs = {KeyRun(1, 0xC1), KeyRun(2, 0xC0)};
  while (store.BlockCount() < 2) first_block.push_back(store.Pack(runs));
  TRunList* in_second = first_block.back();
  first_block.pop_back();
  for (TRunList* s : first_block) TRunStore::Free(s);
  EXPECT_EQ(store.BlockCount(), 1u) << "the filled block is freed with its last slice";
  TRunStore::Free(in_second);
  EXPECT_EQ(store.BlockCount(), 1u) << "the block being filled stays";
  TRunList* again = store.Pack(runs);
  EXPECT_EQ(TRunStore::BlockOf(again), TRunStore::BlockOf(in_second));
  TRunStore::Free(again);
}

TEST(RunStoreTest, RepackWritesOverTheSliceOnlyWhenTheRunsFitItsRoom) {
  TRunStore store;
  TRunList* s = store.Pack({KeyRun(1, 0xC1), KeyRun(5, 0xC0), KeyRun(8, 0xC1)});
  ASSERT_NE(s, nullptr);
  const std::vector<TStyleRun> fewer = {KeyRun(2, 0xC2)};
  EXPECT_TRUE(store.Repack(*s, fewer));
  ExpectSameRuns(*s, fewer);
  EXPECT_EQ(s->Capacity(), 3);
  const std::vector<TStyleRun> more(4, KeyRun(1, 0xC0));
  EXPECT_FALSE(store.Repack(*s, more));
  ExpectSameRuns(*s, fewer);
  TRunStore::Free(s);
}

// --- the paragraph table ---

class PackedRunsTest : public ::testing::Test {
 protected:
  TParagraphsList list_;
  void SetUp() override { testing::Load(list_, "abcdef\r\nghij\r\nklm"); }
};

TEST_F(PackedRunsTest, RunsSetThroughTheTableArePackedWithoutAnExtension) {
  const std::vector<TStyleRun> runs = {KeyRun(1, 0xC1), KeyRun(3, 0xC0)};
  list_.SetRuns(1, runs);
  const TParagraph& p = list_.Items(1);
  EXPECT_FALSE(p.HasExtension());
  EXPECT_TRUE(p.HasPackedRuns());
  EXPECT_EQ(para::RunCount(p), 2);
  ExpectSameRuns(*para::Runs(p), runs);
  list_.SetRuns(1, {});
  EXPECT_FALSE(list_.Items(1).HasPackedRuns());
  EXPECT_EQ(para::Runs(list_.Items(1)), nullptr);
}

TEST_F(PackedRunsTest, EditingRunsOneByOneMovesThemIntoTheExtension) {
  const std::vector<TStyleRun> runs = {KeyRun(1, 0xC1), KeyRun(3, 0xC0)};
  list_.SetRuns(0, runs);
  TParagraph& p = list_.Items(0);
  para::MutableRuns(p).push_back(KeyRun(5, 0xC2));
  EXPECT_TRUE(p.HasExtension());
  EXPECT_FALSE(p.HasPackedRuns());
  ExpectSameRuns(*para::Runs(p), {KeyRun(1, 0xC1), KeyRun(3, 0xC0), KeyRun(5, 0xC2)});
  list_.SetRuns(0, runs);
  EXPECT_TRUE(p.HasExtension()) << "an extension keeps its runs itself";
  ExpectSameRuns(*para::Runs(p), runs);
}

TEST_F(PackedRunsTest, ALongParagraphOrAnOffsetBeyondTheShortFormKeepsItsRunsInTheExtension) {
  std::string long_line(70000, 'x');
  testing::Load(list_, long_line);
  const std::vector<TStyleRun> runs = {KeyRun(1, 0xC1), KeyRun(69000, 0xC0)};
  list_.SetRuns(0, runs);
  EXPECT_TRUE(list_.Items(0).HasExtension());
  ExpectSameRuns(*para::Runs(list_.Items(0)), runs);
}

TEST_F(PackedRunsTest, AnInsertionCarriesPackedRunsAlongAndTheSelfTestPasses) {
  // Runs a program set (no key made them), so the highlighting after the edit keeps them.
  TScrivlet s;
  testing::Load(s, "abcdef\r\nghij");
  s.Table.SetRuns(0, {KeyRun(1, 0x81), KeyRun(4, 0x80)});
  s.Table.SetRuns(1, {KeyRun(2, 0x82)});
  s.Select(5, 5);
  s.InsertTextBuf("XY\r\nZ");  // "abcdeXY", "Zf", "ghij"
  ASSERT_EQ(s.Table.Count(), 3);
  ExpectSameRuns(*para::Runs(s.Table.Items(0)), {KeyRun(1, 0x81), KeyRun(4, 0x80)});
  EXPECT_EQ(para::Runs(s.Table.Items(1)), nullptr) << "no run stood behind the insertion point";
  ExpectSameRuns(*para::Runs(s.Table.Items(2)), {KeyRun(2, 0x82)});
  s.SelfTest();
  s.Select(0, s.CharCount());
  s.InsertTextBuf("");
  EXPECT_EQ(para::Runs(s.Table.Items(0)), nullptr);
  s.SelfTest();
}

TEST(ParagraphShortFormTest, TheOneLineKeepsItsSpacesWithoutAnExtension) {
  TParagraph p;
  para::SetLength(p, 12);
  TLineRecord r = para::FirstLineRecord(p);
  r.WordWidth = r.FullWidth = 84;
  r.Spaces = 3;
  para::SetFirstLineRecord(p, r);
  EXPECT_FALSE(p.HasExtension());
  EXPECT_EQ(para::FirstLineRecord(p).Spaces, 3);
  para::SetLineCount(p, 2);  // the extension takes the spaces over
  EXPECT_EQ(para::FirstLineRecord(p).Spaces, 3);
  para::Release(p);
}

}  // namespace
}  // namespace scrivlet
