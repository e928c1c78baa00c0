#include "editor_control/run_store.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace scrivlet {
namespace {

constexpr size_t SliceBytes(size_t capacity) {
  return sizeof(TRunList) + capacity * sizeof(TPackedRun);
}

}  // namespace

size_t TRunStore::StyleHash::operator()(const TStyleRun& s) const {
  size_t h = s.RunFlags;
  auto mix = [&h](uint32_t v) { h = (h ^ v) * 0x100000001B3ull; };
  mix(static_cast<uint8_t>(s.Depth));
  mix(static_cast<uint32_t>(s.Backgnd));
  mix(static_cast<uint32_t>(s.Foregnd));
  mix(static_cast<uint32_t>(s.Context));
  mix(static_cast<uint16_t>(s.Cursor));
  for (int16_t level : s.Levels) mix(static_cast<uint16_t>(level));
  mix(s.KeyLength);
  mix(s.StopLength);
  return h;
}

// Every field but the offset, the spare bytes too: a run reads back exactly as it was put in.
bool TRunStore::SameStyle::operator()(const TStyleRun& a, const TStyleRun& b) const {
  return a.RunFlags == b.RunFlags && a.Depth == b.Depth && a.Spare[0] == b.Spare[0] &&
         a.Spare[1] == b.Spare[1] && a.Backgnd == b.Backgnd && a.Foregnd == b.Foregnd &&
         a.Context == b.Context && a.Cursor == b.Cursor && a.KeyLength == b.KeyLength &&
         a.StopLength == b.StopLength && std::equal(a.Levels, a.Levels + 16, b.Levels);
}

TRunStore::~TRunStore() {
  for (TRunBlock* block : blocks_) ::operator delete (block, std::align_val_t{kBlockSize});
}

bool TRunStore::Encode(const std::vector<TStyleRun>& runs) {
  scratch_.resize(runs.size());
  for (size_t k = 0; k < runs.size(); ++k) {
    TStyleRun style = runs[k];
    if (style.Offset < 0 || style.Offset > 0xFFFF) return false;
    style.Offset = 0;
    int found = -1;
    for (int r = 0; r < kRecent && found < 0; ++r)
      if (recent_[r] >= 0 && SameStyle{}(styles_[static_cast<size_t>(recent_[r])], style))
        found = r;
    uint16_t n = 0;
    if (found >= 0) {
      n = static_cast<uint16_t>(recent_[found]);
    } else {
      auto it = index_.find(style);
      if (it == index_.end()) {
        if (styles_.size() >= kMaxStyles) return false;
        styles_.push_back(style);
        it = index_.emplace(style, static_cast<uint16_t>(styles_.size() - 1)).first;
      }
      n = it->second;
      found = kRecent - 1;
    }
    // The style found moves to the front of the recent ones.
    for (int r = found; r > 0; --r) recent_[r] = recent_[r - 1];
    recent_[0] = n;
    scratch_[k] = {static_cast<uint16_t>(runs[k].Offset), n};
  }
  return true;
}

void* TRunStore::Allocate(size_t bytes) {
  if (current_ == nullptr || current_->Used + bytes > kBlockSize) {
    TRunBlock* full = current_;
    void* raw = ::operator new (kBlockSize, std::align_val_t{kBlockSize});
    current_ = new (raw) TRunBlock{this, 0, static_cast<int32_t>(sizeof(TRunBlock))};
    blocks_.push_back(current_);
    if (full != nullptr && full->Live == 0) DropBlock(full);
  }
  void* at = reinterpret_cast<char*>(current_) + current_->Used;
  current_->Used += static_cast<int32_t>(bytes);
  current_->Live += static_cast<int32_t>(bytes);
  return at;
}

TRunList* TRunStore::Pack(const std::vector<TStyleRun>& runs) {
  if (runs.empty() || runs.size() > kMaxRuns || !Encode(runs)) return nullptr;
  const auto n = static_cast<uint16_t>(runs.size());
  auto* slice = new (Allocate(SliceBytes(n))) TRunList(n, n);
  std::memcpy(slice->Packed(), scratch_.data(), n * sizeof(TPackedRun));
  return slice;
}

bool TRunStore::Repack(TRunList& slice, const std::vector<TStyleRun>& runs) {
  if (runs.empty() || runs.size() > slice.capacity_ || !Encode(runs)) return false;
  slice.count_ = static_cast<uint16_t>(runs.size());
  std::memcpy(slice.Packed(), scratch_.data(), runs.size() * sizeof(TPackedRun));
  return true;
}

void TRunStore::Free(TRunList* slice) {
  auto* block = const_cast<TRunBlock*>(BlockOf(slice));
  block->Live -= static_cast<int32_t>(SliceBytes(slice->capacity_));
  if (block->Live == 0 && block != block->Store->current_) block->Store->DropBlock(block);
}

void TRunStore::DropBlock(TRunBlock* block) {
  blocks_.erase(std::find(blocks_.begin(), blocks_.end(), block));
  ::operator delete (block, std::align_val_t{kBlockSize});
}

}  // namespace scrivlet
