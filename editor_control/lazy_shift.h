#pragma once
// TLazyShift: "add d to a field of every record from index `from` on", written into the
// records only as far as someone reads them. An edit shifts the start offsets (and a layout
// the first lines) of every paragraph behind it; writing that into each record would make a
// keystroke cost time in proportion to the text behind it. The shift waits at a step point
// instead: edits near one another move the point a little, and a read far behind it writes
// the shift into the records it passes, once.
//
// invariant: records 0 .. At() hold their true value; records At() + 1 .. count - 1 hold their
//            true value minus Delta(); with Delta() == 0 every record holds its true value
//            (At() then means nothing).
//
// The records stay with their owner: every method that writes takes `add(first, last, d)`,
// which adds d to the field of records first .. last (first <= last, both below count).

#include <algorithm>
#include <cstdint>

namespace scrivlet {

class TLazyShift {
 public:
  int32_t At() const { return at_; }
  int32_t Delta() const { return delta_; }
  bool Pending() const { return delta_ != 0; }

  // The true value of record i, given what it holds.
  int32_t Value(int32_t i, int32_t held) const { return i > at_ ? held + delta_ : held; }

  // Records 0 .. i hold their true value afterwards.
  template <class Add>
  void SettleThrough(int32_t i, int32_t count, Add&& add) {
    if (delta_ == 0 || i <= at_) return;
    i = std::min(i, count - 1);
    if (i > at_) add(at_ + 1, i, delta_);
    at_ = i;
    if (at_ >= count - 1) Forget();
  }
  template <class Add>
  void SettleAll(int32_t count, Add&& add) {
    SettleThrough(count - 1, count, add);
    Forget();
  }

  // Records from `from` on hold their true value minus the delta afterwards (from >= 0):
  // the step point moves back to from - 1, or the whole shift is written out when that is
  // cheaper.
  template <class Add>
  void StepBackTo(int32_t from, int32_t count, Add&& add) {
    if (delta_ == 0 || from > at_) return;
    const int32_t back = at_ - from + 1;
    const int32_t ahead = count - 1 - at_;
    if (back <= ahead) {
      add(from, at_, -delta_);
      at_ = from - 1;
    } else {
      SettleAll(count, add);
    }
  }

  // Every record from index `from` on grows by d.
  template <class Add>
  void Shift(int32_t from, int32_t d, int32_t count, Add&& add) {
    from = std::max(from, 0);
    if (d == 0 || from >= count) return;
    if (delta_ == 0) {
      at_ = from - 1;
    } else if (from - 1 >= at_) {
      SettleThrough(from - 1, count, add);
      if (delta_ == 0) at_ = from - 1;
    } else {
      StepBackTo(from, count, add);
      if (delta_ == 0) at_ = from - 1;
    }
    delta_ += d;
  }

  // The owner wrote the true value into records at() + 1 .. i itself (records it placed).
  void WrittenThrough(int32_t i, int32_t count) {
    if (delta_ == 0) return;
    at_ = std::max(at_, i);
    if (at_ >= count - 1) Forget();
  }

  // Nothing pending: for a table that was emptied or whose records were all written anew.
  void Forget() {
    at_ = -1;
    delta_ = 0;
  }

 private:
  int32_t at_ = -1;
  int32_t delta_ = 0;
};

}  // namespace scrivlet
