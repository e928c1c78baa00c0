// Highlighting: start/stop sections, keywords, and style ranges a program applies.
//
// A paragraph's key-made runs (bit 6 of RunFlags) are always rebuilt whole from the section
// state it starts in (its style record), so a rescan can never leave a colour that an
// earlier scan made behind; runs that a program applied (bit 6 clear) stay.

#include <algorithm>
#include <cstring>

#include "editor_control/layout.h"
#include "editor_control/scrivlet.h"

namespace scrivlet {
namespace {

bool InSection(const TStyleRun& s) { return s.Depth >= 0 && s.Levels[s.Depth] < -1; }

bool SameRun(const TStyleRun& a, const TStyleRun& b) {
  return a.Offset == b.Offset && a.RunFlags == b.RunFlags && a.Depth == b.Depth &&
         a.Backgnd == b.Backgnd && a.Foregnd == b.Foregnd && a.Context == b.Context &&
         a.Cursor == b.Cursor && a.KeyLength == b.KeyLength && a.StopLength == b.StopLength &&
         std::equal(std::begin(a.Levels), std::end(a.Levels), std::begin(b.Levels));
}

bool SameRuns(const TRunList* a, const std::vector<TStyleRun>& b) {
  if (a == nullptr) return b.empty();
  if (a->size() != b.size()) return false;
  for (size_t k = 0; k < b.size(); ++k)
    if (a->OffsetAt(k) != b[k].Offset || !SameRun((*a)[k], b[k])) return false;
  return true;
}

// Where new runs first differ from the old ones: the text before keeps its look.
int32_t FirstDifference(const TRunList* old, const std::vector<TStyleRun>& now) {
  const size_t n_old = old == nullptr ? 0 : old->size();
  size_t k = 0;
  while (k < n_old && k < now.size() && old->OffsetAt(k) == now[k].Offset &&
         SameRun((*old)[k], now[k]))
    ++k;
  int32_t at = INT32_MAX;
  if (k < n_old) at = std::min(at, old->OffsetAt(k));
  if (k < now.size()) at = std::min(at, now[k].Offset);
  return at;
}

std::string_view TextOf(const TParagraph& p) {
  return {p.Text ? p.Text : "", static_cast<size_t>(para::Length(p))};
}

// The run in force at pos among sorted runs, or the paragraph's own style.
const TStyleRun& InForce(const std::vector<TStyleRun>& runs, const TStyleRun& start, int32_t pos) {
  const TStyleRun* r = &start;
  for (const TStyleRun& run : runs) {
    if (run.Offset > pos) break;
    r = &run;
  }
  return *r;
}

// Masks the text under runs with attributes and a context: no keyword is found there.
constexpr char kMask = 5;

}  // namespace

bool SameScanState(const TStyleRun& a, const TStyleRun& b) {
  if (InSection(a) != InSection(b)) return false;
  if (!InSection(a)) return true;
  return a.Depth == b.Depth && a.Context == b.Context &&
         std::equal(a.Levels, a.Levels + a.Depth + 1, b.Levels);
}

TStyleRun TScrivLayout::SectionState(int32_t pair_index, const TStyleRun& outer) const {
  const StartStopInfo& pair = memo_.StartStopKeys.Items(pair_index);
  TStyleRun s;
  s.RunFlags = static_cast<uint8_t>(pair.Attributes.Style | kRunByKey | kRunHasAttributes);
  s.Depth = static_cast<int8_t>(std::min(15, outer.Depth + 1));
  std::copy(std::begin(outer.Levels), std::end(outer.Levels), std::begin(s.Levels));
  s.Levels[s.Depth] = static_cast<int16_t>(pair_index - 32768);
  s.Backgnd = pair.Attributes.Backgnd;
  s.Foregnd = pair.Attributes.Foregnd;
  s.Context = pair.Attributes.Context;
  s.Cursor = pair.Attributes.Cursor;
  s.KeyLength = static_cast<uint16_t>(pair.StartLength + (pair.StartNeedsSepAfter ? 1 : 0));
  s.StopLength = static_cast<uint16_t>(pair.StopLength + (pair.StopNeedsSepBefore ? 1 : 0));
  return s;
}

// The state behind a section: no key open, the text's own look (bit 7 clear, so the inline
// styles show again).
TStyleRun TScrivLayout::BaseState(const TStyleRun&) const {
  TStyleRun s;
  s.RunFlags = kRunByKey;
  return s;
}

// Kept whole: the section scanner's state machine over one paragraph, in one loop.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
void TScrivLayout::ScanParagraphSections(int32_t i, TStyleRun& state, std::vector<TStyleRun>& out,
                                         ScanBuffers& buf) {
  TStartStopKeyList& keys = memo_.StartStopKeys;
  if (!memo_.GetApplyStartStopKeys() || keys.Count() == 0) {
    // Without sections nothing is open at any paragraph start.
    state = TStyleRun{};
    return;
  }
  if (!keys.Prepared()) keys.Prepare(memo_.SeparatorSet());
  const TParagraph& p = memo_.Table.Items(i);
  const std::string_view t = TextOf(p);
  const auto len = static_cast<int32_t>(t.size());
  bool any_folded = false;
  std::bitset<256> first_case, first_fold;
  for (int32_t k = 0; k < keys.Count(); ++k) {
    const StartStopInfo& e = keys.Items(k);
    if (e.StartText.empty()) continue;
    const auto c = static_cast<uint8_t>(e.StartText[0]);
    if (e.Attributes.Options & kMatchCase) {
      first_case.set(c);
    } else {
      first_fold.set(c);
      any_folded = true;
    }
  }
  // Folded as far as the scan has looked: a section that runs on to the line's end never
  // needs the rest. A program's own routine is handed the whole text, as it always was.
  std::string& folded = buf.Folded;
  folded.clear();
  const bool per_char =
      keys.UpperCaseType() != TzkUpperCase::zkuUserDefined || keys.UserUpperCaseProc == nullptr;
  if (any_folded && !per_char)
    UpperCaseInto(t, keys.UpperCaseType(), keys.UserUpperCaseProc, folded);
  auto fold_to = [&](size_t end) {
    if (!any_folded || !per_char) return;
    end = std::min(end, t.size());
    while (folded.size() < end) {
      const size_t from = folded.size();
      const size_t n = std::min(t.size() - from, std::max(end - from, size_t{64 * 1024}));
      UpperCaseInto(t.substr(from, n), keys.UpperCaseType(), keys.UserUpperCaseProc, buf.FoldChunk);
      folded += buf.FoldChunk;
    }
  };
  const TSeparators& seps = memo_.SeparatorSet();
  auto sep_at = [&](int32_t q) {
    return q < 0 || q >= len || seps.test(static_cast<uint8_t>(t[static_cast<size_t>(q)]));
  };
  auto text_for = [&](const StartStopInfo& e) -> std::string_view {
    return (e.Attributes.Options & kMatchCase) ? t : std::string_view(folded);
  };

  int32_t pos = 0;
  while (pos <= len) {
    if (InSection(state)) {
      const int32_t k = state.Levels[state.Depth] + 32768;
      const StartStopInfo& e = keys.Items(k);
      int32_t end = -1;
      if (!e.StopText.empty()) {
        if ((e.Attributes.Options & kMatchCase) == 0) fold_to(t.size());
        const std::string_view hay = text_for(e);
        for (size_t q = hay.find(e.StopText, static_cast<size_t>(pos)); q != std::string_view::npos;
             q = hay.find(e.StopText, q + 1)) {
          const auto qi = static_cast<int32_t>(q);
          const int32_t after = qi + static_cast<int32_t>(e.StopText.size());
          if (e.StopNeedsSepBefore && !sep_at(qi - 1)) continue;
          if (e.StopNeedsSepAfter && !sep_at(after)) continue;
          end = after;
          break;
        }
      }
      if (end < 0) {
        if (e.EndsAtLineEnd()) state = BaseState(state);
        return;
      }
      // Pairs that share a start key run one after the other.
      int32_t next = -1;
      for (int32_t j = k + 1; j < keys.Count(); ++j)
        if (keys.Items(j).FirstSameStart == k) {
          next = j;
          break;
        }
      TStyleRun outer = state;
      outer.Depth = static_cast<int8_t>(state.Depth - 1);
      state = next >= 0 ? SectionState(next, outer) : BaseState(outer);
      state.Offset = end;
      out.push_back(state);
      pos = end;
      continue;
    }
    // The earliest start key from pos; at one position the first pair of the list wins.
    int32_t found = -1, found_pair = -1;
    for (int32_t q = pos; q < len && found < 0; ++q) {
      const auto c = static_cast<uint8_t>(t[static_cast<size_t>(q)]);
      const bool maybe_case = first_case.test(c);
      fold_to(static_cast<size_t>(q) + 1);
      const bool maybe_fold = any_folded && static_cast<size_t>(q) < folded.size() &&
                              first_fold.test(static_cast<uint8_t>(folded[static_cast<size_t>(q)]));
      if (!maybe_case && !maybe_fold) continue;
      for (int32_t k = 0; k < keys.Count(); ++k) {
        const StartStopInfo& e = keys.Items(k);
        if (e.StartText.empty()) continue;
        if ((e.Attributes.Options & kMatchCase) == 0)
          fold_to(static_cast<size_t>(q) + e.StartText.size());
        const std::string_view hay = text_for(e);
        if (hay.compare(static_cast<size_t>(q), e.StartText.size(), e.StartText) != 0) continue;
        if (e.StartNeedsSepBefore && !sep_at(q - 1)) continue;
        if (e.StartNeedsSepAfter && !sep_at(q + static_cast<int32_t>(e.StartText.size()))) continue;
        found = q;
        found_pair = k;
        break;
      }
    }
    if (found < 0) {
      if (TScrivHighlighter* h = memo_.GetHighlighter()) {
        TScrivNavigator from(memo_.Table), to(memo_.Table);
        from.SetOffset(p.StartOffset + pos);
        to.SetOffset(p.StartOffset + len);
        (void)h->FindStart(from, to, keys.Count());
      }
      return;
    }
    state = SectionState(found_pair, state);
    state.Offset = found;
    out.push_back(state);
    pos = found + keys.Items(found_pair).StartLength;
  }
}

void TScrivLayout::PrepareKeywordBuckets() {
  const TKeywordList& list = memo_.Keywords;
  if (bucket_revision_ == list.Revision() && bucket_count_ == list.Count()) return;
  for (auto& b : case_buckets_) b.clear();
  for (auto& b : fold_buckets_) b.clear();
  for (int32_t k = 0; k < list.Count(); ++k) {
    const TKeyInfoLen& e = list.Items(k);
    if (e.MatchKey.empty() || e.Attributes.Context == 0) continue;
    auto& buckets = (e.Attributes.Options & kMatchCase) ? case_buckets_ : fold_buckets_;
    buckets[static_cast<uint8_t>(e.MatchKey[0])].push_back(k);
  }
  bucket_revision_ = list.Revision();
  bucket_count_ = list.Count();
}

// The keyword hits inside one stretch [from, to) of a paragraph's text that no context
// masks, appended to buf.Hits in the order of their offsets.
// Kept whole: the candidates, their order and the masking of hits share the stretch's buffers.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
void TScrivLayout::ScanKeywordStretch(std::string_view all, int32_t from, int32_t to, bool fold,
                                      bool fold_whole, ScanBuffers& buf) {
  const TKeywordList& list = memo_.Keywords;
  const auto len = static_cast<int32_t>(all.size());
  std::string& text = buf.Masked;
  text.assign(all.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
  std::string& folded = buf.Folded;
  if (!fold)
    folded.clear();
  else if (fold_whole)
    folded.assign(std::string_view(buf.WholeFolded)
                      .substr(std::min(buf.WholeFolded.size(), static_cast<size_t>(from)),
                              static_cast<size_t>(to - from)));
  else
    UpperCaseInto(text, list.UpperCaseType(), list.UserUpperCaseProc, folded);
  const TSeparators& seps = memo_.SeparatorSet();
  // Outside the stretch lies the paragraph's edge or masked text.
  auto sep_at = [&](int32_t k) {
    if (k < 0 || k >= len) return true;
    if (k < from || k >= to) return seps.test(static_cast<uint8_t>(kMask));
    return seps.test(static_cast<uint8_t>(text[static_cast<size_t>(k - from)]));
  };
  auto matches = [&](const TKeyInfoLen& e, int32_t at) {
    const std::string& hay = (e.Attributes.Options & kMatchCase) ? text : folded;
    const auto local = static_cast<size_t>(at - from);
    if (local > hay.size() || hay.compare(local, e.MatchKey.size(), e.MatchKey) != 0) return false;
    if ((e.Attributes.Options & kWholeWord) == 0) return true;
    return sep_at(at - 1) && sep_at(at + e.KeyLength);
  };
  // Every candidate position once, then the keywords in list order: the first keyword of
  // the list wins text that two of them would cover.
  std::vector<Hit>& candidates = buf.Candidates;
  candidates.clear();
  for (int32_t k = from; k < to; ++k) {
    const auto local = static_cast<size_t>(k - from);
    for (int32_t idx : case_buckets_[static_cast<uint8_t>(text[local])])
      if (matches(list.Items(idx), k)) candidates.push_back({idx, k, list.Items(idx).KeyLength});
    if (!folded.empty() && local < folded.size())
      for (int32_t idx : fold_buckets_[static_cast<uint8_t>(folded[local])])
        if (matches(list.Items(idx), k)) candidates.push_back({idx, k, list.Items(idx).KeyLength});
  }
  if (candidates.empty()) return;
  // A keyword is a candidate at an offset at most once, so the order is total and the sort
  // needs no stable (allocating) merge.
  std::sort(candidates.begin(), candidates.end(), [](const Hit& a, const Hit& b) {
    return a.Keyword < b.Keyword || (a.Keyword == b.Keyword && a.Offset < b.Offset);
  });
  const size_t first_hit = buf.Hits.size();
  for (const Hit& c : candidates) {
    const auto at = text.begin() + (c.Offset - from);
    const bool hit_masked = std::any_of(at, at + c.Length, [](char ch) { return ch == kMask; });
    if (hit_masked || !matches(list.Items(c.Keyword), c.Offset)) continue;
    buf.Hits.push_back(c);
    std::fill(at, at + c.Length, kMask);
    if (folded.size() >= static_cast<size_t>(c.Offset - from + c.Length))
      std::fill(folded.begin() + (c.Offset - from), folded.begin() + (c.Offset - from + c.Length),
                kMask);
  }
  std::sort(buf.Hits.begin() + static_cast<std::ptrdiff_t>(first_hit), buf.Hits.end(),
            [](const Hit& a, const Hit& b) { return a.Offset < b.Offset; });
}

// Kept whole: the keyword scanner's state machine over one paragraph, in one loop.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
void TScrivLayout::ScanParagraphKeywords(int32_t i, std::vector<TStyleRun>& runs,
                                         ScanBuffers& buf) {
  const TKeywordList& list = memo_.Keywords;
  TParagraph& p = memo_.Table.Items(i);
  if (TScrivHighlighter* h = memo_.GetHighlighter()) {
    TScrivNavigator from(memo_.Table), to(memo_.Table);
    from.SetOffset(p.StartOffset);
    to.SetOffset(p.StartOffset + para::Length(p));
    h->BeforeKeywords(from, to, list.Count());
  }
  if (!memo_.GetApplyKeyWords() || list.Count() == 0) return;
  PrepareKeywordBuckets();
  const TParagraph& q = memo_.Table.Items(i);
  const std::string_view all = TextOf(q);
  if (all.empty()) return;
  const auto len = static_cast<int32_t>(all.size());
  const TStyleRun& start = para::Style(q);
  const bool fold = !list.AllMatchCase();
  // A program's own upper-case routine is handed the whole text, as it always was; the
  // built-in ones go character by character, so each stretch is folded on its own.
  const bool fold_whole = fold && list.UpperCaseType() == TzkUpperCase::zkuUserDefined &&
                          list.UserUpperCaseProc != nullptr;
  if (fold_whole) UpperCaseInto(all, list.UpperCaseType(), list.UserUpperCaseProc, buf.WholeFolded);
  std::vector<Hit>& hits = buf.Hits;
  hits.clear();
  // Sections and keyword hits with a context keep their text from every keyword: only the
  // stretches outside them are scanned, each on its own (no keyword reaches over a masked
  // character, and a masked neighbour counts as the mask character), so a long comment costs
  // its runs, not its characters.
  const auto masked = [](const TStyleRun& r) {
    return (r.RunFlags & kRunHasAttributes) && r.Context != 0;
  };
  {
    const TStyleRun* cur = &start;
    size_t r = 0;
    for (int32_t pos = 0; pos < len;) {
      while (r < runs.size() && runs[r].Offset <= pos) cur = &runs[r++];
      int32_t end = r < runs.size() ? std::min(len, runs[r].Offset) : len;
      if (masked(*cur)) {
        pos = end;
        continue;
      }
      // The stretch goes on over the runs that follow without a context.
      while (end < len && r < runs.size() && runs[r].Offset <= end) {
        while (r < runs.size() && runs[r].Offset <= end) cur = &runs[r++];
        if (masked(*cur)) break;
        end = r < runs.size() ? std::min(len, runs[r].Offset) : len;
      }
      ScanKeywordStretch(all, pos, end, fold, fold_whole, buf);
      pos = end;
    }
  }
  // Each hit becomes a run; behind it the look in force there comes back.
  std::vector<TStyleRun>& merged = buf.Merged;
  merged.clear();
  merged.reserve(runs.size() + 2 * hits.size());
  size_t r = 0;
  TStyleRun in_force = start;
  for (const Hit& h : hits) {
    while (r < runs.size() && runs[r].Offset <= h.Offset) {
      in_force = runs[r];
      merged.push_back(runs[r++]);
    }
    const TKeywordAttributes& a = list.Items(h.Keyword).Attributes;
    TStyleRun kr;
    kr.Offset = h.Offset;
    kr.RunFlags = static_cast<uint8_t>(a.Style | kRunByKey | kRunHasAttributes);
    kr.Depth = static_cast<int8_t>(std::min(15, in_force.Depth + 1));
    std::copy(std::begin(in_force.Levels), std::end(in_force.Levels), std::begin(kr.Levels));
    kr.Levels[kr.Depth] = static_cast<int16_t>(h.Keyword);
    kr.Backgnd = a.Backgnd;
    kr.Foregnd = a.Foregnd;
    kr.Context = a.Context;
    kr.Cursor = a.Cursor;
    kr.KeyLength = kr.StopLength = static_cast<uint16_t>(h.Length);
    merged.push_back(kr);
    const int32_t end = h.Offset + h.Length;
    while (r < runs.size() && runs[r].Offset < end) {
      in_force = runs[r];
      merged.push_back(runs[r++]);
    }
    if (end < len && !(r < runs.size() && runs[r].Offset == end)) {
      TStyleRun back = in_force;
      back.Offset = end;
      back.RunFlags |= kRunByKey;
      merged.push_back(back);
    }
  }
  merged.insert(merged.end(), runs.begin() + static_cast<std::ptrdiff_t>(r), runs.end());
  runs.swap(merged);
}

bool TScrivLayout::RescanParagraph(int32_t i) {
  TParagraphsList& table = memo_.Table;
  TParagraph& p = table.Items(i);
  ScanBuffers nested;
  ScanBuffers& buf = rescanning_ ? nested : scan_;
  const bool outermost = !rescanning_;
  rescanning_ = true;
  struct Leave {
    bool& flag;
    bool outermost;
    ~Leave() {
      if (outermost) flag = false;
    }
  } leave{rescanning_, outermost};
  std::vector<TStyleRun>& program = buf.Program;
  program.clear();
  if (const auto* old = para::Runs(p))
    for (const TStyleRun& run : *old)
      if ((run.RunFlags & kRunByKey) == 0) program.push_back(run);

  TStyleRun state = para::Style(p);
  std::vector<TStyleRun>& sections = buf.Sections;
  sections.clear();
  ScanParagraphSections(i, state, sections, buf);
  // Key runs first at one offset, so that a program's run there keeps the last word.
  std::vector<TStyleRun>& runs = buf.Runs;
  runs.clear();
  runs.reserve(sections.size() + program.size());
  std::merge(sections.begin(), sections.end(), program.begin(), program.end(),
             std::back_inserter(runs),
             [](const TStyleRun& a, const TStyleRun& b) { return a.Offset < b.Offset; });
  ScanParagraphKeywords(i, runs, buf);

  TParagraph& q = table.Items(i);
  if (!SameRuns(para::Runs(q), runs)) {
    NoteChanged(i, FirstDifference(para::Runs(q), runs));
    // Copied into the table's shared blocks (or the paragraph's extension); the buffer then
    // serves again.
    table.SetRuns(i, runs);
    if (q.Flags & pfFormatted) AddToBacklog(i, i);
    TParagraphsList::ForgetNavigatorCaches(memo_.Navigators(), q.StartOffset, i);
    memo_.Invalidate();
  }
  q.Flags |= pfKeysScanned | pfKeywordsScanned;

  // The next paragraph starts in the state this one ends in.
  if (i + 1 >= table.Count()) return false;
  TParagraph& next = table.Items(i + 1);
  if (SameScanState(state, para::Style(next))) return false;
  if (InSection(state)) {
    TStyleRun s = state;
    s.Offset = 0;
    // A string left open runs on over every paragraph behind it, all starting in one state:
    // they share one record instead of each allocating (and an undo freeing) its own.
    if (!handed_style_ || !SameRun(*handed_style_, s))
      handed_style_ = std::make_shared<const TStyleRun>(s);
    para::SetStyle(next, handed_style_, true);
  } else {
    para::SetStyle(next, nullptr, false);
  }
  next.Flags &= static_cast<uint8_t>(~(pfKeysScanned | pfKeywordsScanned));
  NoteChanged(i + 1, 0);
  AddToBacklog(i + 1, i + 1);
  table.WidenChangedRange(i + 1);
  return true;
}

void TScrivLayout::EnsureScanned(int32_t i) {
  TParagraphsList& table = memo_.Table;
  i = std::min(i, table.Count() - 1);
  for (int32_t j = std::max(0, table.LastScanned() + 1); j <= i; ++j) {
    const uint8_t f = table.Items(j).Flags;
    if (!(f & pfKeysScanned) || !(f & pfKeywordsScanned)) RescanParagraph(j);
  }
  table.ScannedThrough(i);
}

void TScrivLayout::ScanSections(TScrivNavigator& from, TScrivNavigator& to) {
  TParagraphsList& table = memo_.Table;
  const int32_t first = std::min(from.GetParaIndex(), to.GetParaIndex());
  int32_t last = std::max(from.GetParaIndex(), to.GetParaIndex());
  // Only a paragraph that starts in a valid state can be scanned now; the rest waits for
  // the layout, which scans in order.
  if (first > table.LastScanned() + 1) {
    for (int32_t i = first; i <= last; ++i)
      table.Items(i).Flags &= static_cast<uint8_t>(~(pfKeysScanned | pfKeywordsScanned));
    return;
  }
  // A section state that changes behind the edit is followed now only as far as the window
  // shows when the format slices can take the rest: each rescanned paragraph hands a changed
  // state to the next one and puts that one into the backlog, so an unmatched quote at the
  // top of a long text costs a keystroke no more than the window's worth of paragraphs.
  const bool sliced = memo_.FormatsInBackground() && memo_.HandleAllocated();
  const int32_t bottom_line =
      (memo_.VertScroll() + memo_.ClientHeight()) / std::max(1, memo_.LineHeight()) + 1;
  const int32_t edited = last;
  bool changed = false;
  for (int32_t i = first; i < table.Count(); ++i) {
    changed = RescanParagraph(i);
    last = i;
    // The edited paragraphs are all scanned; behind them only as far as the state changes.
    if (i >= edited && !changed) break;
    if (sliced && i + 1 < table.Count() && table.Items(i + 1).FirstLine > bottom_line) {
      // A change over many paragraphs (Replace All) leaves those below the window to the
      // slices as well, which scan them in order.
      if (i < edited) {
        for (int32_t j = i + 1; j <= edited; ++j)
          table.Items(j).Flags &=
              static_cast<uint8_t>(~(pfKeysScanned | pfKeywordsScanned | pfFormatted));
        AddToBacklog(i + 1, edited);
      }
      break;
    }
  }
  table.NoteScanned(first, last);
  last_scan_from_ = from.Offset();
  last_scan_to_ = to.Offset();
  last_scan_chars_ = table.CharCount();
}

void TScrivLayout::ScanKeywords(TScrivNavigator& from, TScrivNavigator& to) {
  // Sections and keywords are rescanned together: nothing left to do for the same range.
  if (from.Offset() == last_scan_from_ && to.Offset() == last_scan_to_ &&
      memo_.Table.CharCount() == last_scan_chars_)
    return;
  ScanSections(from, to);
}

void TScrivLayout::StyleRange(int32_t from, int32_t to, bool remove, bool apply,
                              const TStyleRun& run) {
  TParagraphsList& table = memo_.Table;
  if (from > to) std::swap(from, to);
  from = std::clamp(from, 0, table.CharCount());
  to = std::clamp(to, 0, table.CharCount());
  const int32_t first = table.ParagraphAt(from);
  const int32_t last = table.ParagraphAt(to);
  for (int32_t i = first; i <= last; ++i) {
    TParagraph& p = table.Items(i);
    const int32_t len = para::Length(p);
    const int32_t a = i == first ? std::min(from - p.StartOffset, len) : 0;
    const int32_t b = i == last ? std::min(to - p.StartOffset, len) : len;
    std::vector<TStyleRun> runs;
    if (const auto* old = para::Runs(p)) runs.assign(old->begin(), old->end());
    TStyleRun back = InForce(runs, para::Style(p), b);
    back.Offset = b;
    back.RunFlags &= static_cast<uint8_t>(~kRunByKey);
    if (remove)
      std::erase_if(runs, [&](const TStyleRun& r) { return r.Offset >= a && r.Offset < b; });
    TStyleRun mine = run;
    mine.Offset = a;
    mine.RunFlags = static_cast<uint8_t>((mine.RunFlags & 0x3F) | (apply ? kRunHasAttributes : 0));
    auto at = std::upper_bound(runs.begin(), runs.end(), a,
                               [](int32_t o, const TStyleRun& r) { return o < r.Offset; });
    at = runs.insert(at, mine);
    if (b < len) {
      const bool standing =
          std::any_of(runs.begin(), runs.end(), [&](const TStyleRun& r) { return r.Offset == b; });
      if (!standing) {
        auto e = std::upper_bound(runs.begin(), runs.end(), b,
                                  [](int32_t o, const TStyleRun& r) { return o < r.Offset; });
        runs.insert(e, back);
      }
    }
    para::MutableRuns(p) = std::move(runs);
    AddToBacklog(i, i);
  }
  TParagraphsList::ForgetNavigatorCaches(memo_.Navigators(), table.Items(first).StartOffset, last);
  ForgetMarksFrom(0);
}

void TScrivLayout::ReapplyHighlighting() {
  ForgetMarksFrom(0);
  TParagraphsList& table = memo_.Table;
  table.ForEachFrom(0, [](TParagraph& p) {
    p.Flags &= static_cast<uint8_t>(~(pfFormatted | pfKeysScanned | pfKeywordsScanned));
    para::ClearRuns(p);
    para::SetStyle(p, nullptr, false);
  });
  for (TScrivNavigator* nav : memo_.Navigators()) nav->DropLineAndRunCaches();
  table.ForgetScanned();
  memo_.StartStopKeys.Unprepare();
}

}  // namespace scrivlet
