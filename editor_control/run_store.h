#pragma once
// TRunStore: the paragraph table's style runs in shared blocks. A highlighted source has a
// few runs on most of its lines, and few distinct styles among them: each run is kept as its
// offset and the number of its style (four bytes), the runs of a paragraph in one slice, and
// the slices of many paragraphs in one block, so a paragraph's runs cost neither an
// allocation nor an extension of their own.
//
// invariant: every block is kBlockSize bytes, aligned to its size, and starts with a
//            TRunBlock naming this store; Live is the sum of the sizes of its slices still in
//            use; a block other than the one being filled is freed when its Live falls to 0;
//            styles_[index_[s]] == s for every style s in index_, and styles are never dropped
//            while the store lives (a slice may name any of them).

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "editor_control/run_list.h"

namespace scrivlet {

class TRunStore;

struct TRunBlock {
  TRunStore* Store = nullptr;
  int32_t Live = 0;  // bytes of the slices in use
  int32_t Used = 0;  // bytes handed out, header included
};

class TRunStore {
 public:
  static constexpr size_t kBlockSize = 65536;
  // The most runs one slice holds: a slice never leaves its block.
  static constexpr size_t kMaxRuns =
      (kBlockSize - sizeof(TRunBlock) - sizeof(TRunList)) / sizeof(TPackedRun);
  // Style numbers are 16-bit.
  static constexpr size_t kMaxStyles = 65536;

  TRunStore() = default;
  ~TRunStore();
  TRunStore(const TRunStore&) = delete;
  TRunStore& operator=(const TRunStore&) = delete;

  // A new slice holding `runs`; nullptr when they do not fit the packed form (none, too many,
  // an offset outside 0 .. 0xFFFF, or a style beyond the table's room).
  TRunList* Pack(const std::vector<TStyleRun>& runs);
  // Writes `runs` over the slice when they fit its room; false (the slice unchanged) when not.
  bool Repack(TRunList& slice, const std::vector<TStyleRun>& runs);
  // Gives a slice back to its block (and the block back to the heap once nothing in it is
  // used); the store is found through the block.
  static void Free(TRunList* slice);

  const TStyleRun& Style(uint16_t n) const { return styles_[n]; }
  size_t StyleCount() const { return styles_.size(); }
  size_t BlockCount() const { return blocks_.size(); }

  // The block a slice lies in: the blocks are aligned to their size.
  static const TRunBlock* BlockOf(const void* p) {
    const auto* c = static_cast<const char*>(p);
    return reinterpret_cast<const TRunBlock*>(c -
                                              (reinterpret_cast<uintptr_t>(p) & (kBlockSize - 1)));
  }

 private:
  struct StyleHash {
    size_t operator()(const TStyleRun& s) const;
  };
  struct SameStyle {
    bool operator()(const TStyleRun& a, const TStyleRun& b) const;
  };

  // The runs as offsets and style numbers in scratch_; false when they do not fit.
  bool Encode(const std::vector<TStyleRun>& runs);
  void* Allocate(size_t bytes);
  void DropBlock(TRunBlock* block);

  std::vector<TRunBlock*> blocks_;
  TRunBlock* current_ = nullptr;
  std::vector<TStyleRun> styles_;
  std::unordered_map<TStyleRun, uint16_t, StyleHash, SameStyle> index_;
  std::vector<TPackedRun> scratch_;
  // The styles met last: a highlighted source switches between a handful of them, which are
  // found here before the table is searched.
  static constexpr int kRecent = 4;
  int32_t recent_[kRecent] = {-1, -1, -1, -1};
};

// --- TRunList's reading, which needs the store for the packed form's styles ---

inline size_t TRunList::size() const {
  return capacity_ == 0 ? static_cast<const TOwnedRuns*>(this)->size() : count_;
}

inline const TOwnedRuns& TRunList::Owned() const { return static_cast<const TOwnedRuns&>(*this); }

inline const TStyleRun& TRunList::StyleOf(size_t k) const {
  return TRunStore::BlockOf(this)->Store->Style(Packed()[k].Style);
}

inline int32_t TRunList::OffsetAt(size_t k) const {
  return capacity_ == 0 ? Owned()[k].Offset : Packed()[k].Offset;
}

inline uint8_t TRunList::FlagsAt(size_t k) const {
  return capacity_ == 0 ? Owned()[k].RunFlags : StyleOf(k).RunFlags;
}

inline TStyleRun TRunList::operator[](size_t k) const {
  if (capacity_ == 0) return Owned()[k];
  TStyleRun r = StyleOf(k);
  r.Offset = Packed()[k].Offset;
  return r;
}

}  // namespace scrivlet
