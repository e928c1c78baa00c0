#include "editor_control/paragraph.h"

#include <cstring>
#include <memory>

#include "editor_control/errors.h"

namespace scrivlet::para {

static void DropPacked(TParagraph& p) {
  if (!p.HasPackedRuns()) return;
  TRunStore::Free(p.Packed);
  p.Ext = nullptr;
  p.Flags &= static_cast<uint8_t>(~pfPackedRuns);
}

TParagraphExt& Extend(TParagraph& p) {
  if (p.HasExtension()) return *p.Ext;
  auto ext = std::make_unique<TParagraphExt>();
  ext->Length = p.Length;
  ext->FirstLineRecord = FirstLineRecord(p);
  ext->StartLevelAdjust = (p.LevelFlags & kLevelStartAdjust) ? 1 : 0;
  ext->StopLevelAdjust = (p.LevelFlags & kLevelStopAdjust) ? 1 : 0;
  if (p.HasPackedRuns()) {
    const TRunList& packed = *p.Packed;
    ext->Runs.Vector().assign(packed.begin(), packed.end());
    DropPacked(p);
  }
  p.Ext = ext.release();
  p.Flags |= pfHasExtension;
  p.Length = 0;
  p.LineWord = 0;
  p.Spaces = 0;
  return *p.Ext;
}

void SetLength(TParagraph& p, int32_t n) {
  if (p.HasExtension()) {
    p.Ext->Length = n;
  } else if (n >= kShortLengthLimit) {
    // The short record's one line follows its length; the extension's first line must too,
    // or a long paragraph would keep a line that ends at the old short length.
    TParagraphExt& ext = Extend(p);
    ext.Length = n;
    ext.FirstLineRecord.End = ext.FirstLineRecord.TrailingStart = n;
  } else {
    p.Length = static_cast<uint16_t>(n);
  }
}

int32_t LineCount(const TParagraph& p) {
  return p.HasExtension() ? static_cast<int32_t>(p.Ext->MoreLines.size()) + 1 : 1;
}

void SetLineCount(TParagraph& p, int32_t n) {
  if (n < 1) n = 1;
  if (n == 1 && !p.HasExtension()) return;
  Extend(p).MoreLines.resize(static_cast<size_t>(n - 1));
}

TLineRecord FirstLineRecord(const TParagraph& p) {
  if (p.HasExtension()) return p.Ext->FirstLineRecord;
  TLineRecord r;
  r.Start = 0;
  r.End = p.Length;
  r.WordWidth = r.FullWidth = p.LineWord;
  r.Spaces = p.Spaces;
  r.Reserved = 0;
  r.TrailingStart = p.Length;
  r.StartStyle = 0;
  r.FirstRun = 0;
  return r;
}

void SetFirstLineRecord(TParagraph& p, const TLineRecord& r) {
  // The short record keeps only a width and the spaces: it takes a line that it gives back
  // unchanged.
  if (!p.HasExtension() && r.Start == 0 && r.End == p.Length && r.WordWidth >= 0 &&
      r.WordWidth <= 0xFFFF && r.FullWidth == r.WordWidth && r.Spaces >= 0 && r.Spaces <= 0xFFFF &&
      r.Reserved == 0 && r.FirstRun == 0 && r.TrailingStart == p.Length && r.StartStyle == 0) {
    p.LineWord = static_cast<uint16_t>(r.WordWidth);
    p.Spaces = static_cast<uint16_t>(r.Spaces);
    return;
  }
  Extend(p).FirstLineRecord = r;
}

TLineRecord LineRecord(const TParagraph& p, int32_t line) {
  if (line < 0 || line >= LineCount(p)) throw ERangeError();
  return line == 0 ? FirstLineRecord(p) : p.Ext->MoreLines[static_cast<size_t>(line - 1)];
}

void SetLineRecord(TParagraph& p, int32_t line, const TLineRecord& r) {
  if (line < 0 || line >= LineCount(p)) throw ERangeError();
  if (line == 0) {
    SetFirstLineRecord(p, r);
  } else {
    p.Ext->MoreLines[static_cast<size_t>(line - 1)] = r;
  }
}

void ResetLines(TParagraph& p) {
  const uint8_t style = InlineStartStyle(p);
  if (p.HasExtension()) {
    p.Ext->MoreLines.clear();
    TLineRecord r;
    r.End = r.TrailingStart = p.Ext->Length;
    r.StartStyle = style;
    p.Ext->FirstLineRecord = r;
  } else {
    p.LineWord = 0;
    p.Spaces = 0;
  }
}

int32_t RunCount(const TParagraph& p) {
  if (p.HasExtension()) return static_cast<int32_t>(p.Ext->Runs.size());
  return p.HasPackedRuns() ? static_cast<int32_t>(p.Packed->size()) : 0;
}

const TRunList* Runs(const TParagraph& p) {
  if (p.HasExtension()) return p.Ext->Runs.empty() ? nullptr : &p.Ext->Runs;
  return p.HasPackedRuns() ? p.Packed : nullptr;
}

TOwnedRuns& MutableRuns(TParagraph& p) { return Extend(p).Runs; }

void SetRuns(TParagraph& p, const std::vector<TStyleRun>& runs, TRunStore& store) {
  if (p.HasExtension()) {
    p.Ext->Runs.assign(runs.begin(), runs.end());
    return;
  }
  if (p.HasPackedRuns() && store.Repack(*p.Packed, runs)) return;
  DropPacked(p);
  if (runs.empty()) return;
  if (TRunList* slice = store.Pack(runs)) {
    p.Packed = slice;
    p.Flags |= pfPackedRuns;
    return;
  }
  MutableRuns(p).assign(runs.begin(), runs.end());
}

void ClearRuns(TParagraph& p) {
  if (p.HasExtension()) p.Ext->Runs.clear();
  DropPacked(p);
}

const TStyleRun& DefaultStyle() {
  static const TStyleRun kDefault{};
  return kDefault;
}

const TStyleRun& Style(const TParagraph& p) {
  return p.HasExtension() && p.Ext->ParStyle ? *p.Ext->ParStyle : DefaultStyle();
}

std::shared_ptr<const TStyleRun> StyleRecord(const TParagraph& p) {
  return p.HasExtension() ? p.Ext->ParStyle : nullptr;
}

void SetStyle(TParagraph& p, const std::shared_ptr<const TStyleRun>& style, bool share) {
  if (!style || (style->RunFlags & kRunHasAttributes) == 0) {
    if (p.HasExtension()) p.Ext->ParStyle.reset();
    return;
  }
  Extend(p).ParStyle = share ? style : std::make_shared<const TStyleRun>(*style);
}

uint8_t InlineStartStyle(const TParagraph& p) {
  return p.HasExtension() ? p.Ext->FirstLineRecord.StartStyle : 0;
}

void SetInlineStartStyle(TParagraph& p, uint8_t style) {
  if (style == 0 && !p.HasExtension()) return;
  Extend(p).FirstLineRecord.StartStyle = style;
}

bool ContextFlag(const TParagraph& p, int n) {
  if (n == 1) return (p.LevelFlags & kLevelContext1) != 0;
  if (n < 2 || n > 33 || !p.HasExtension()) return false;
  return (p.Ext->ContextBits >> (n - 2)) & 1u;
}

void SetContextFlag(TParagraph& p, int n, bool on) {
  if (n == 1) {
    p.LevelFlags = on ? (p.LevelFlags | kLevelContext1) : (p.LevelFlags & ~kLevelContext1);
    return;
  }
  if (n < 2 || n > 33) return;
  if (!on && !p.HasExtension()) return;
  const uint32_t bit = 1u << (n - 2);
  auto& ext = Extend(p);
  ext.ContextBits = on ? (ext.ContextBits | bit) : (ext.ContextBits & ~bit);
}

int32_t Level(const TParagraph& p) { return p.LevelFlags & kLevelMask; }

static int32_t Effective(const TParagraph& p, uint8_t bit, bool start) {
  const int32_t level = Level(p);
  if (level == 1) return 0;
  if ((p.LevelFlags & bit) == 0) return level;
  const int32_t adjust =
      p.HasExtension() ? (start ? p.Ext->StartLevelAdjust : p.Ext->StopLevelAdjust) : 1;
  return level - adjust;
}

int32_t EffectiveStartLevel(const TParagraph& p) { return Effective(p, kLevelStartAdjust, true); }
int32_t EffectiveStopLevel(const TParagraph& p) { return Effective(p, kLevelStopAdjust, false); }

static void SetAdjustment(TParagraph& p, int32_t a, uint8_t bit, bool start) {
  const int32_t level = Level(p);
  if (a < level) {
    p.LevelFlags |= bit;
    auto& ext = Extend(p);
    (start ? ext.StartLevelAdjust : ext.StopLevelAdjust) = static_cast<uint8_t>(level - a);
  } else {
    p.LevelFlags &= static_cast<uint8_t>(~bit);
    if (p.HasExtension()) (start ? p.Ext->StartLevelAdjust : p.Ext->StopLevelAdjust) = 0;
  }
}

void SetStartAdjustment(TParagraph& p, int32_t level) {
  SetAdjustment(p, level, kLevelStartAdjust, true);
}
void SetStopAdjustment(TParagraph& p, int32_t level) {
  SetAdjustment(p, level, kLevelStopAdjust, false);
}

int32_t ForeColor(const TParagraph& p) { return p.HasExtension() ? p.Ext->ParForeColor : -1; }
int32_t BackColor(const TParagraph& p) { return p.HasExtension() ? p.Ext->ParBackColor : -1; }

void TakeOwnership(TParagraph& p) {
  if (p.OwnsText()) return;
  const int32_t n = Length(p);
  char* copy = nullptr;
  if (n > 0) {
    copy = new char[static_cast<size_t>(n) + 1];
    std::memcpy(copy, p.Text, static_cast<size_t>(n));
    copy[n] = 0;
  }
  p.Text = copy;
  p.Flags |= pfOwnsText;
}

void SetOwnedText(TParagraph& p, char* text, int32_t n) {
  if (p.OwnsText()) delete[] p.Text;
  p.Text = n > 0 ? text : nullptr;
  if (n <= 0) delete[] text;
  p.Flags |= pfOwnsText;
  SetLength(p, n);
}

void Release(TParagraph& p) {
  if (p.OwnsText()) delete[] p.Text;
  p.Text = nullptr;
  p.Flags &= static_cast<uint8_t>(~pfOwnsText);
  DropPacked(p);
  if (p.HasExtension()) delete p.Ext;
  p.Ext = nullptr;
  p.Flags &= static_cast<uint8_t>(~pfHasExtension);
}

}  // namespace scrivlet::para
