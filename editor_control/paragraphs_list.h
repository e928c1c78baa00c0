#pragma once
// TParagraphsList: the editor's text as a table of paragraphs.
//
// invariant (checked by TScrivlet::SelfTest):
//   StartOffset(0) == 0 and StartOffset(i + 1) == StartOffset(i) + Length(i) + 2, because
//   every paragraph break counts as 2 characters whatever the file's line-break style;
//   CharCount == StartOffset(last) + Length(last);
//   FirstLine(0) == 0 and FirstLine(i + 1) == FirstLine(i) + visible lines of i;
//   LineCount == the sum of all display lines, VisibleLineCount that of the visible ones;
//   the layout backlog and the changed range name paragraphs below Count only.
// The start offsets and first lines of the paragraphs behind the last edit may lag behind it
// in the records (see lazy_shift.h): Items settles them as far as it reads, StartOffsetOf and
// FirstLineOf read them without writing, and Record hands out a record whose positions may
// lag, for the readers that want only its text, length, flags or runs.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string_view>
#include <vector>

#include "editor_control/dyn_array2.h"
#include "editor_control/lazy_shift.h"
#include "editor_control/paragraph.h"

namespace scrivlet {

class TScrivNavigator;

enum class TScrivLineBreak { pbCRLF, pbLFCR, pbCR, pbLF };

// A large buffer that loaded paragraphs point into.
struct TTextBlock {
  std::unique_ptr<char[]> Text;
  int32_t Size = 0;
};

// Called now and then during a long load or save.
using TProgressCallback = std::function<void(class TParagraphsList&)>;

struct TInsertResult {
  bool RunsRemoved = false;     // style runs lay inside the removed range
  int32_t ParagraphsAdded = 0;  // negative when paragraphs went
  int32_t OffsetDelta = 0;
};

class TParagraphsList : public TDynArray2<TParagraph, 1820> {
 public:
  TParagraphsList();
  ~TParagraphsList();

  // Inline style characters in the text are styles, not characters.
  bool StaticFormat() const { return static_format_; }
  void SetStaticFormat(bool on) { static_format_ = on; }
  // The buffers the loaded paragraphs point into.
  const std::vector<TTextBlock>& TextBlocks() const { return text_blocks_; }

  // The counts the invariant ties to the paragraphs; only the table's own changes move them.
  int32_t CharCount() const { return char_count_; }
  int32_t LineCount() const { return line_count_; }
  int32_t VisibleLineCount() const { return visible_line_count_; }

  // --- the changed range: the paragraphs an edit touched, waiting for the refresh ---
  // MarkStale notes a change; the range is empty (LastChanged < FirstChanged) once taken.
  bool HasChangedRange() const { return last_changed_ >= first_changed_; }
  int32_t FirstChanged() const { return first_changed_; }
  int32_t LastChanged() const { return last_changed_; }
  int32_t FirstChangedLine() const { return first_changed_line_; }
  // An open changed range reaches on to paragraph `last` at least (a rescan handed a changed
  // state on); an empty one stays empty.
  void WidenChangedRange(int32_t last) {
    if (HasChangedRange() && last_changed_ < last) last_changed_ = last;
  }
  // The refresh took the changed range, or a load lays out all: none is left.
  void TakeChangedRange() {
    first_changed_ = Count();
    last_changed_ = -1;
    first_changed_line_ = line_count_;
  }
  // Whether InsertText changed the text since the news was last taken.
  bool ChangePending() const { return change_pending_; }
  // The same, taking the news: the next call says false until the text changes again.
  bool TakeChangePending() {
    const bool pending = change_pending_;
    change_pending_ = false;
    return pending;
  }

  // --- the scan front: paragraphs 0 .. LastScanned were scanned in order ---
  int32_t LastScanned() const { return last_scanned_; }
  // Paragraphs 0 .. last were scanned in order: the front reaches `last` at least.
  void ScannedThrough(int32_t last) { last_scanned_ = std::max(last_scanned_, last); }
  // Paragraphs first .. last were scanned: the front moves over them when they join on to it.
  void NoteScanned(int32_t first, int32_t last) {
    if (last_scanned_ >= first - 1) ScannedThrough(last);
  }
  // Every paragraph carries its scan already (a copy that kept its source's look).
  void MarkAllScanned() { last_scanned_ = Count() - 1; }
  // Every scan is forgotten: the next ones start from the top.
  void ForgetScanned() { last_scanned_ = -1; }

  // --- the layout backlog: FirstToFormat .. LastToFormat wait for the layout ---
  int32_t FirstToFormat() const { return first_to_format_; }
  int32_t LastToFormat() const { return last_to_format_; }
  bool BacklogPending() const {
    return last_to_format_ >= first_to_format_ && last_to_format_ >= 0;
  }
  // Whether a layout round ran the backlog to its end since a change last queued any.
  bool AllFormatted() const { return all_formatted_; }
  // Paragraphs first .. last (clamped to the table) lose their layout and join the backlog.
  void QueueForLayout(int32_t first, int32_t last);
  // The layout took the paragraphs before `next`: the backlog starts there at the earliest.
  void TakeFormatted(int32_t next) {
    if (first_to_format_ < next) first_to_format_ = next;
  }
  // When the layout took the whole backlog, it is emptied and the text is all laid out.
  void FinishBacklogIfDone() {
    if (first_to_format_ > last_to_format_) {
      EmptyBacklog();
      all_formatted_ = true;
    }
  }
  // No paragraph waits for the layout.
  void EmptyBacklog() {
    first_to_format_ = Count();
    last_to_format_ = -1;
  }

  // Paragraph i with its true StartOffset and FirstLine (ERangeError outside the table). The
  // shifts the last edits left pending are written into the records up to i, so reading far
  // behind an edit costs once what the edit saved.
  TParagraph& Items(int32_t i) {
    Settle(i);
    return TDynArray2::Items(i);
  }
  const TParagraph& Items(int32_t i) const {
    Settle(i);
    return TDynArray2::Items(i);
  }
  // Paragraph i as stored: its StartOffset and FirstLine may lag behind a pending shift.
  const TParagraph& Record(int32_t i) const { return TDynArray2::Items(i); }
  TParagraph& Record(int32_t i) { return TDynArray2::Items(i); }
  // The true positions of paragraph i, read without settling anything.
  int32_t StartOffsetOf(int32_t i) const { return offsets_.Value(i, Record(i).StartOffset); }
  int32_t FirstLineOf(int32_t i) const { return lines_.Value(i, Record(i).FirstLine); }

  // The bulk shifts wait at a step point (lazy_shift.h) instead of walking the table.
  void ShiftOffsets(int32_t from, int32_t delta);
  void ShiftLines(int32_t from, int32_t delta);
  void ShiftBoth(int32_t from, int32_t d_offset, int32_t d_line) {
    ShiftOffsets(from, d_offset);
    ShiftLines(from, d_line);
  }
  // Walks the records with their true positions.
  template <class F>
  void ForEachFrom(int32_t from, F&& f) {
    SettleAll();
    TDynArray2::ForEachFrom(from, f);
  }
  // Every pending shift written into the records.
  void SettleAll() const;

  // Paragraph i's runs become `runs`: packed into the table's shared blocks when the paragraph
  // has no extension, so the highlighter's runs cost no extension of their own.
  void SetRuns(int32_t i, const std::vector<TStyleRun>& runs) {
    para::SetRuns(Record(i), runs, run_store_);
  }
  const TRunStore& RunStore() const { return run_store_; }

  void Get(int32_t i, TParagraph& out) const { out = Items(i); }
  void Put(int32_t i, const TParagraph& in) { Items(i) = in; }

  // Reads the text up to the stream's end or its first zero byte; returns the last break
  // style seen (pbCRLF when there was none).
  TScrivLineBreak LoadFromStream(std::istream& stream, char nul_replacement, int progress_interval,
                                 const TProgressCallback& progress, bool discard_trailing);

  // Replaces the text between two navigators (from <= to) by `text` (a CR, or CR LF, breaks
  // a paragraph; a lone LF is an ordinary character). With keep_styles and StaticFormat, the
  // inline toggles that the removed range leaves switched are put back behind the text.
  TInsertResult InsertText(std::string_view text, TScrivNavigator& from, bool keep_styles,
                           bool discard_trailing, TScrivNavigator& to);

  void SaveToStream(std::ostream& stream, bool strip_empty_runs, int progress_interval,
                    const TProgressCallback& progress, TScrivLineBreak line_break,
                    bool discard_trailing) const;

  // Paragraphs first_para .. last_para changed (line_span lines into the first one): the
  // changed range widens over them, the scan front falls back before them.
  void MarkStale(int32_t first_para, int32_t line_span, int32_t last_para);
  // Every paragraph loses its layout and the backlog is the whole text.
  void MarkAllForLayout();
  void Clear();
  // An empty list becomes the empty text: one empty paragraph of one display line.
  void StartEmpty();

  // Replaces the display lines of paragraph i, shifting the lines of the paragraphs behind;
  // returns the change of its line count. The layout engine's way in.
  int32_t SetParagraphLines(int32_t i, const std::vector<TLineRecord>& lines);
  // The layout engine laid out paragraphs up to `last` again, their records already holding
  // the new lines: all their display lines changed by line_delta, the visible ones by
  // visible_delta. The counts follow and the paragraphs behind `last` move down or up.
  void LinesChanged(int32_t last, int32_t line_delta, int32_t visible_delta);

  // Hides (collapse) or shows the paragraphs behind `para` while their stop level stays at
  // or above `level`; true when any paragraph changed.
  bool Collapse(int32_t para, int32_t level, bool collapse);
  bool CollapseRange(int32_t para, int32_t from_level, int32_t to_level, bool collapse);

  // Every navigator of the list with a resolved paragraph at or below last_para and an offset
  // at or after from_offset drops its cached line and run indexes.
  static void ForgetNavigatorCaches(const std::vector<TScrivNavigator*>& list, int32_t from_offset,
                                    int32_t last_para);

  // Visible display lines of paragraph i (0 while collapsed).
  int32_t VisibleLines(int32_t i) const;

  // Size of the private buffer that a paragraph of n characters gets on an edit:
  // n + n / 64 + 1; "Text too long" when that leaves the 32-bit range.
  static int32_t EditBufferSize(int64_t n);

  // The character at an absolute offset: 13 at a paragraph end, 10 one further; 0 past
  // the end of the text.
  uint8_t GetCharAt(int32_t offset) const;
  int32_t ParagraphAt(int32_t offset) const;  // the paragraph that covers an offset

 private:
  friend struct TParagraphsListTestAccess;  // the self-test's tests damage the bookkeeping
  struct Replacement;                       // InsertText's steps
  void ResetAfterLoad();
  void Settle(int32_t i) const {
    if (offsets_.Pending() || lines_.Pending()) SettleSlow(i);
  }
  void SettleSlow(int32_t i) const;
  // Records first .. last gain d in their offsets or lines: the shifts' writers.
  void AddToOffsets(int32_t first, int32_t last, int32_t d);
  void AddToLines(int32_t first, int32_t last, int32_t d);
  // Before records move (rows added or removed at `at`), the pending shifts step back in front
  // of them, so the records that move all lag by the same delta.
  void StepBackBefore(int32_t at);
  // The records up to i were written with their true positions by the caller.
  void WrittenThrough(int32_t i) {
    offsets_.WrittenThrough(i, Count());
    lines_.WrittenThrough(i, Count());
  }
  // Only the table's own code adds or drops rows; the shifts must be settled first.
  void SetCount(int32_t n) {
    if (offsets_.Pending() || lines_.Pending()) SettleAll();
    TDynArray2::SetCount(n);
  }
  int32_t Add(TParagraph record) {
    if (offsets_.Pending() || lines_.Pending()) SettleAll();
    return TDynArray2::Add(record);
  }
  void InsertSlots(int32_t at, int32_t n) {
    StepBackBefore(at);
    TDynArray2::InsertSlots(at, n);
  }
  void DeleteSlots(int32_t at, int32_t n) {
    StepBackBefore(at);
    TDynArray2::DeleteSlots(at, n);
  }

  std::vector<TTextBlock> text_blocks_;
  bool static_format_ = false;
  int32_t char_count_ = 0;
  int32_t line_count_ = 0;
  int32_t visible_line_count_ = 0;
  bool change_pending_ = false;
  int32_t first_changed_line_ = 0;
  int32_t first_changed_ = 0;
  int32_t last_changed_ = -1;
  int32_t last_scanned_ = -1;
  int32_t first_to_format_ = 0;
  int32_t last_to_format_ = -1;
  bool all_formatted_ = false;
  // Settling writes only what the records already mean, so the const readers may do it.
  mutable TLazyShift offsets_;
  mutable TLazyShift lines_;
  TRunStore run_store_;
};

}  // namespace scrivlet
