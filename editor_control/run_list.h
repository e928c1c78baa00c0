#pragma once
// A paragraph's style runs as readers see them, in one of two forms:
//   packed: a slice in one of the table's shared blocks (TRunStore): the header, then for each
//           run its offset and the number of its style in the store's style table, four bytes
//           a run, for the many short paragraphs whose runs only the highlighter writes;
//   owned:  the full records in a vector inside the paragraph's extension (TOwnedRuns), which
//           whoever edits runs one by one works on.
//
// invariant: capacity_ == 0 exactly for the owned form; a packed slice holds count_ <=
//            capacity_ runs behind its header, sorted by offset, inside a block of kBlockSize
//            bytes aligned to its size, whose header names the store that made it.
// Reading a run gives a TStyleRun by value; OffsetAt and FlagsAt read one field cheaply.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "editor_control/style_run.h"

namespace scrivlet {

class TRunStore;
class TOwnedRuns;

struct TPackedRun {
  uint16_t Offset = 0;
  uint16_t Style = 0;  // its number in the store's style table
};

class TRunList {
 public:
  TRunList(const TRunList&) = delete;
  TRunList& operator=(const TRunList&) = delete;

  size_t size() const;
  bool empty() const { return size() == 0; }
  int32_t OffsetAt(size_t k) const;
  uint8_t FlagsAt(size_t k) const;
  TStyleRun operator[](size_t k) const;

  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = TStyleRun;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = TStyleRun;
    const_iterator() = default;
    const_iterator(const TRunList* list, size_t k) : list_(list), k_(k) {}
    TStyleRun operator*() const { return (*list_)[k_]; }
    TStyleRun operator[](difference_type n) const { return (*list_)[k_ + static_cast<size_t>(n)]; }
    const_iterator& operator++() {
      ++k_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++k_;
      return old;
    }
    const_iterator& operator--() {
      --k_;
      return *this;
    }
    const_iterator& operator+=(difference_type n) {
      k_ = static_cast<size_t>(static_cast<difference_type>(k_) + n);
      return *this;
    }
    const_iterator operator+(difference_type n) const { return const_iterator(*this) += n; }
    difference_type operator-(const const_iterator& o) const {
      return static_cast<difference_type>(k_) - static_cast<difference_type>(o.k_);
    }
    bool operator==(const const_iterator& o) const { return k_ == o.k_; }
    bool operator!=(const const_iterator& o) const { return k_ != o.k_; }
    bool operator<(const const_iterator& o) const { return k_ < o.k_; }

   private:
    const TRunList* list_ = nullptr;
    size_t k_ = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  // The packed form's parts, for the store.
  uint16_t Capacity() const { return capacity_; }
  TPackedRun* Packed() { return reinterpret_cast<TPackedRun*>(this + 1); }
  const TPackedRun* Packed() const { return reinterpret_cast<const TPackedRun*>(this + 1); }

 protected:
  TRunList() = default;
  ~TRunList() = default;

 private:
  friend class TRunStore;
  TRunList(uint16_t count, uint16_t capacity) : count_(count), capacity_(capacity) {}
  const TOwnedRuns& Owned() const;
  const TStyleRun& StyleOf(size_t k) const;

  uint16_t count_ = 0;
  uint16_t capacity_ = 0;
};
static_assert(sizeof(TRunList) == 4);

// The owned form: full records, edited like a vector.
class TOwnedRuns : public TRunList {
 public:
  using iterator = std::vector<TStyleRun>::iterator;
  TOwnedRuns() = default;
  TOwnedRuns(const TOwnedRuns& other) : TRunList(), runs_(other.runs_) {}
  TOwnedRuns& operator=(const TOwnedRuns& other) {
    runs_ = other.runs_;
    return *this;
  }
  TOwnedRuns& operator=(std::vector<TStyleRun> runs) {
    runs_ = std::move(runs);
    return *this;
  }
  ~TOwnedRuns() = default;

  size_t size() const { return runs_.size(); }
  bool empty() const { return runs_.empty(); }
  TStyleRun& operator[](size_t k) { return runs_[k]; }
  const TStyleRun& operator[](size_t k) const { return runs_[k]; }
  iterator begin() { return runs_.begin(); }
  iterator end() { return runs_.end(); }
  std::vector<TStyleRun>::const_iterator begin() const { return runs_.begin(); }
  std::vector<TStyleRun>::const_iterator end() const { return runs_.end(); }
  void push_back(const TStyleRun& r) { runs_.push_back(r); }
  iterator insert(iterator at, const TStyleRun& r) { return runs_.insert(at, r); }
  iterator erase(iterator at) { return runs_.erase(at); }
  template <class It>
  void assign(It first, It last) {
    runs_.assign(first, last);
  }
  void clear() { runs_.clear(); }
  std::vector<TStyleRun>& Vector() { return runs_; }
  const std::vector<TStyleRun>& Vector() const { return runs_; }

 private:
  std::vector<TStyleRun> runs_;
};

}  // namespace scrivlet
