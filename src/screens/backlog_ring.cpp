/*
 * Collects the voices of a coming message in the pending slot of gBacklogRing, fills in its text
 * when it is committed, replays stored voices and moves the ring to and from a save block.
 * Recording goes through RecordBacklog: voices first, then the commit, which copies the message or
 * choice state into the slot at `next` and steps on. Text appended later goes back into an entry
 * already committed. Replay and the screen's queries read the newest entry. Loading fills a
 * separate ring and replaces the live one once the whole block has passed its checks.
 */
#include "screens/backlog_ring.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/byte_order.h"
#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "platform/clock.h"
#include "screens/screens_entry_points.h"
#include "script/text_instructions.h"
#include "sound/sound_system.h"
#include "sound/voices.h"
#include "text/novel_page_state.h"
#include "text/sjis.h"

// Being static it starts zeroed, which is a valid empty ring: count 0, with entry 0 pending. The
// committed entries lie just before `next`.
BacklogRing gBacklogRing;

namespace {

// The remainder of a negative number is negative in C++, so the size is added and the remainder
// taken again: -1 gives -1, then 255, then 255.
int32_t Wrap(int32_t index) { return ((index % kBacklogEntries) + kBacklogEntries) % kBacklogEntries; }

// Does not look at the count: in an empty ring this is a slot that no commit has filled, so
// callers test the count first.
BacklogEntry& Newest() { return gBacklogRing.entries[Wrap(gBacklogRing.next - 1)]; }

// `i` must be where a character starts, because a backslash byte can also be the second byte of a
// double-byte character. Reading s[i + 1] stays inside the text, as the terminator follows the
// last byte.
bool IsBreakAt(const char* s, int32_t i) { return s[i] == '\\' && s[i + 1] == 'n'; }

// Copies a text into a field of `size` bytes, cut at a character boundary
// (never between the two bytes of a double-byte character or of a "\n")
// and terminated; returns the bytes copied.
int32_t CopyCut(char* out, int32_t size, const char* text) {
  const int32_t length = static_cast<int32_t>(std::strlen(text));
  int32_t i = 0;
  while (i < length) {
    const bool pair = IsDoubleByteAt(text, static_cast<size_t>(i), static_cast<size_t>(length)) || IsBreakAt(text, i);
    const int32_t n = pair ? 2 : 1;
    // One byte is kept for the terminator. In a field of 20, a pair starting at byte 18 would need
    // 18 + 2 > 19, so the copy ends at 18 bytes.
    if (i + n > size - 1) break;
    i += n;
  }
  // Clearing the whole field both terminates the text and removes the rest of a longer earlier
  // one. It happens before the copy, so `text` must not lie inside `out`.
  std::memset(out, 0, static_cast<size_t>(size));
  std::memcpy(out, text, static_cast<size_t>(i));
  return i;
}

// A null name is stored as an empty one, and the voice still counts as present.
void CopyVoice(BacklogVoice* v, const char* name, int32_t minor, int32_t pan, int32_t reverb) {
  *v = {};
  v->present = 1;
  v->minor = minor != 0 ? 1 : 0;
  v->pan = pan;
  v->reverb = reverb;
  CopyCut(v->fileName, kBacklogVoiceNameBytes, name ? name : "");
}

// The message's text and the arrays that follow it, from the message state.
void CopyMessageText(BacklogEntry& e) {
  const MessageState& m = gMessageState;
  const int32_t bytes = CopyCut(e.text, kBacklogTextBytes, m.text);
  // The entry keeps colour and layout for its first 165 text bytes only: of a 200-byte message all
  // 200 bytes of text are stored, but 165 elements of each array.
  const int32_t perChar = std::min(bytes, kBacklogCharBytes);
  std::memset(e.charColour, 0, sizeof e.charColour);
  std::memset(e.charLayout, 0, sizeof e.charLayout);
  std::memcpy(e.charColour, m.charColour, static_cast<size_t>(perChar));
  std::memcpy(e.charLayout, m.charLayout, sizeof(uint32_t) * static_cast<size_t>(perChar));
  std::memcpy(e.charGlossary, m.charGlossary, sizeof e.charGlossary);
  e.rubyCount = std::clamp(m.rubyCount, 0, kRubyEntryCount);
  std::memcpy(e.ruby, m.ruby, sizeof e.ruby);
  std::memcpy(e.lineAlign, m.lineAlign, sizeof e.lineAlign);
  // Counting also writes the line lengths into the message state, which is why the array is
  // reached through the global and not through the const `m`.
  e.lineCount = CountMessageLines(m.text, gMessageState.lineBytes);
}

// The next entry becomes the pending one. Once the ring has wrapped it
// still holds an old message; it is emptied, so that nothing of that
// message (its voice above all, which "%V" measures) passes for the
// coming one's.
void Advance() {
  BacklogRing& b = gBacklogRing;
  b.next = Wrap(b.next + 1);
  // The count stops at 256, but the slot emptied below was then the oldest entry, so a full ring
  // holds 255 committed entries and the pending one.
  if (b.count < kBacklogEntries) ++b.count;
  b.entries[b.next] = BacklogEntry{};
}

// The voice fields are left alone, since the voice operations filled them before the commit.
// Advance must come last: after it the pending slot is another one.
void CommitMessage() {
  const MessageState& m = gMessageState;
  BacklogEntry& e = PendingBacklogEntry();
  e.pageLineCount = gNovelPageState.pageRows;
  e.textFadeOut = m.textFadeOut;
  e.useSpecialFont = m.useSpecialFont;
  e.choiceEntry = 0;
  e.hasSpeakerName = m.hasSpeakerName;
  if (m.hasSpeakerName) {
    e.nameColour = m.nameColour;
    CopyCut(e.speakerName, kBacklogNameBytes, m.speakerName);
  } else {
    e.speakerName[0] = '\0';
  }
  e.sizePercent = m.sizePercent;
  e.textColour = m.textColour;
  // Parts appended later start again at the first sub-voice slot.
  e.subVoiceCount = 0;
  CopyMessageText(e);
  Advance();
}

// Options keep their row numbers, so that chosenIndex still matches when some rows are hidden.
// With rows 0 and 2 shown, the texts go to bytes 0 and 110, choiceCount is 2, and row 1 keeps id 0
// and an empty text.
void CommitChoice(int32_t chosen) {
  const ChoiceBlock& c = gChoiceBlock;
  BacklogEntry& e = PendingBacklogEntry();
  e.choiceEntry = 1;
  e.chosenIndex = chosen;
  e.choiceCount = 0;
  std::memset(e.text, 0, sizeof e.text);
  std::memset(e.optionIds, 0, sizeof e.optionIds);
  const int32_t rows = std::clamp(c.rowCount, 0, kBacklogOptionCount);
  for (int32_t i = 0; i < rows; ++i) {
    if (!c.rows[i].shown) continue;
    e.optionIds[i] = c.rows[i].optionId;
    CopyCut(e.text + kBacklogOptionBytes * i, kBacklogOptionBytes, c.rows[i].text);
    ++e.choiceCount;
  }
  e.lineCount = e.choiceCount;
  Advance();
  PendingBacklogEntry().subVoiceCount = 0;
}

// Stores the message text again, now with the appended part, and uses up one sub-voice slot. The
// part's voice was recorded beforehand like any other, so it is waiting in the pending entry.
void RecordAppend(int32_t hasVoice) {
  BacklogRing& b = gBacklogRing;
  if (b.count == 0) return;
  BacklogEntry* target = &Newest();
  // After a choice the newest entry has no message text to extend, so the entry before it is used,
  // provided there is one.
  if (target->choiceEntry) {
    if (b.count < 2) return;
    target = &b.entries[Wrap(b.next - 2)];
  }
  if (target->subVoiceCount >= kBacklogSubVoiceCount || target->subVoiceCount < 0) return;
  CopyMessageText(*target);
  BacklogSubVoice& s = target->subVoices[target->subVoiceCount];
  s = {};
  BacklogEntry& pending = PendingBacklogEntry();
  if (hasVoice) {
    s.present = 1;
    s.pan = pending.voicePan;
    s.reverb = pending.voiceReverb;
    std::memcpy(s.fileName, pending.voiceFile, sizeof s.fileName);
    s.second = pending.secondVoice;
    // The voice now belongs to the appended part; left marked as present, it would also count as
    // the next message's.
    pending.voicePresent = 0;
  }
  // The slot is used even without a voice, so that lines from here on map to a silent part and not
  // to the voice before it.
  s.firstLine = gMessageState.lastLineIndex;
  ++target->subVoiceCount;
}

// Plays one voice on the voice channel of the bank now current; 1 when it
// opened.
int32_t PlayVoice(const char* file, int32_t minor, int32_t lane, int32_t pan, int32_t reverb, int32_t character) {
  // The channel depends on the current bank, so FadeOutVoiceAndSwitchBank has to run before this,
  // as both replay functions do.
  const int32_t channel = VoiceChannelFor(gVoiceBankState.currentBank, lane, minor ? 1 : 0);
  const int32_t volume = GetVoiceVolume(channel, character);
  if (gSettingsBlock.disablePan) pan = 0;
  return PlaySoundEffectOrVoice(channel, file, 1, volume, 1, 0, 0, 0, pan, reverb);
}

// The voice pair of an entry or of one of its sub-voices, played in turn.
// With `muteEach` each voice is left out when muted; else (the screen) the
// first voice's character decides for both.
int32_t PlayPair(const char* file, int32_t minor, int32_t pan, int32_t reverb, const BacklogVoice& second,
                 bool muteEach) {
  // The two voices use lanes 0 and 1. A muted first voice does not hold back the second, but a
  // first voice that fails to open ends the pair with 0. If both are muted the result is still 1.
  const int32_t character = FindCharacterIndex(file);
  if (!muteEach || !IsVoiceMuted(minor ? 1 : 0, character)) {
    if (!PlayVoice(file, minor, 0, pan, reverb, character)) return 0;
  }
  if (second.present) {
    const int32_t other = FindCharacterIndex(second.fileName);
    if (!muteEach || !IsVoiceMuted(second.minor ? 1 : 0, other)) {
      if (!PlayVoice(second.fileName, second.minor, 1, second.pan, second.reverb, other)) return 0;
    }
  }
  return 1;
}

// The entry's texts and counts brought back into bounds after a load.
bool EntryInBounds(BacklogEntry& e) {
  // The two counts that are tested reject the entry, while texts are ended and the other counts
  // clamped. Later code runs strlen over these fields, so each needs a terminator within its own
  // bounds.
  if (e.choiceCount < 0 || e.choiceCount > kBacklogOptionCount) return false;
  if (e.subVoiceCount < 0 || e.subVoiceCount > kBacklogSubVoiceCount) return false;
  e.voiceFile[kBacklogVoiceNameBytes - 1] = '\0';
  e.secondVoice.fileName[kBacklogVoiceNameBytes - 1] = '\0';
  for (BacklogSubVoice& s : e.subVoices) {
    s.fileName[kBacklogVoiceNameBytes - 1] = '\0';
    s.second.fileName[kBacklogVoiceNameBytes - 1] = '\0';
  }
  e.speakerName[kBacklogNameBytes - 1] = '\0';
  e.text[kBacklogTextBytes - 1] = '\0';
  if (e.choiceEntry)
    for (int32_t i = 0; i < kBacklogOptionCount; ++i) e.text[kBacklogOptionBytes * i + kBacklogOptionBytes - 1] = '\0';
  e.rubyCount = std::clamp(e.rubyCount, 0, kRubyEntryCount);
  for (RubyEntry& r : e.ruby) r.reading[kRubyReadingBytes - 1] = '\0';
  // A message's count may exceed 3, because CountMessageLines does not cap it when the message
  // shows no text.
  e.lineCount = std::clamp(e.lineCount, 0, e.choiceEntry ? kBacklogOptionCount : kBacklogTextBytes);
  return true;
}

// One pass over an entry's fields in their saved order, for both the
// writer and the reader.
struct Writer {
  ByteWriter& w;
  void I32(int32_t& v) { w.WriteI32(v); }
  void Bytes(void* p, size_t n) { w.WriteBytes(p, n); }
  void I16s(int16_t* p, size_t n) { for (size_t i = 0; i < n; ++i) w.WriteI16(p[i]); }
  void U32s(uint32_t* p, size_t n) { for (size_t i = 0; i < n; ++i) w.WriteU32(p[i]); }
};
// Has the same member names as Writer, so one visitor serves both. Failed reads are not noticed
// here; ReadRing asks for them after each entry.
struct Reader {
  ByteReader& r;
  void I32(int32_t& v) { v = r.ReadI32(); }
  void Bytes(void* p, size_t n) { r.ReadBytes(p, n); }
  void I16s(int16_t* p, size_t n) { for (size_t i = 0; i < n; ++i) p[i] = r.ReadI16(); }
  void U32s(uint32_t* p, size_t n) { for (size_t i = 0; i < n; ++i) p[i] = r.ReadU32(); }
};

template <class Io>
void VisitVoice(Io& io, BacklogVoice& v) {
  io.I32(v.present);
  io.I32(v.pan);
  io.I32(v.reverb);
  io.Bytes(v.fileName, sizeof v.fileName);
  io.I32(v.minor);
}

// The order of these calls is the save format. Moving, adding or dropping one makes existing saves
// unreadable, and the bytes written must still add up to 4384.
template <class Io>
void VisitEntry(Io& io, BacklogEntry& e) {
  io.I32(e.lineCount);
  io.I32(e.pageLineCount);
  io.I32(e.hasSpeakerName);
  io.I32(e.voicePresent);
  io.I32(e.voicePan);
  io.I32(e.voiceReverb);
  io.Bytes(e.voiceFile, sizeof e.voiceFile);
  io.I32(e.choiceEntry);
  io.I32(e.voiceMinor);
  VisitVoice(io, e.secondVoice);
  io.I32(e.textFadeOut);
  io.I32(e.useSpecialFont);
  io.I32(e.choiceCount);
  io.I32(e.chosenIndex);
  for (int32_t& id : e.optionIds) io.I32(id);
  io.I32(e.sizePercent);
  io.I32(e.nameColour);
  io.I32(e.textColour);
  io.I32(e.subVoiceCount);
  for (BacklogSubVoice& s : e.subVoices) {
    io.I32(s.firstLine);
    io.I32(s.present);
    io.I32(s.pan);
    io.I32(s.reverb);
    io.Bytes(s.fileName, sizeof s.fileName);
    VisitVoice(io, s.second);
  }
  for (int32_t& a : e.lineAlign) io.I32(a);
  io.Bytes(e.charColour, sizeof e.charColour);
  io.Bytes(e.speakerName, sizeof e.speakerName);
  io.I16s(e.charGlossary, kMessageTextBytes);
  // The glossary ends at 514 + 2 x 1024 = 2562; these two bytes bring charLayout to 2564, a
  // multiple of four, and are saved to keep the length.
  io.Bytes(e.reserved, sizeof e.reserved);
  io.U32s(e.charLayout, kBacklogCharBytes);
  io.I32(e.rubyCount);
  for (RubyEntry& r : e.ruby) {
    io.I32(r.start);
    io.I32(r.readingChars);
    io.I32(r.baseBytes);
    io.Bytes(r.reading, sizeof r.reading);
  }
  io.Bytes(e.text, sizeof e.text);
}

}  // namespace

int32_t SubVoiceForLine(const BacklogEntry& e, int32_t line) {
  int32_t found = -1;
  for (int32_t i = 0; i < std::clamp(e.subVoiceCount, 0, kBacklogSubVoiceCount); ++i)
    if (e.subVoices[i].firstLine <= line) found = i;
  return found;
}

BacklogEntry& PendingBacklogEntry() { return gBacklogRing.entries[Wrap(gBacklogRing.next)]; }
const BacklogEntry& NewestBacklogEntry() { return Newest(); }

void RecordBacklog(int32_t operation, const char* voice, int32_t value, int32_t pan, int32_t reverb) {
  BacklogEntry& pending = PendingBacklogEntry();
  switch (operation) {
    case kBacklogFirstVoice: {
      BacklogVoice first;
      CopyVoice(&first, voice, value, pan, reverb);
      // A first voice starts a new pair, so a second voice must be recorded after it or it is
      // wiped here.
      pending.secondVoice = {};
      pending.voicePresent = 1;
      pending.voiceMinor = first.minor;
      pending.voicePan = pan;
      pending.voiceReverb = reverb;
      std::memcpy(pending.voiceFile, first.fileName, sizeof pending.voiceFile);
      break;
    }
    case kBacklogSecondVoice: CopyVoice(&pending.secondVoice, voice, value, pan, reverb); break;
    case kBacklogCommitMessage: CommitMessage(); break;
    case kBacklogCommitChoice: CommitChoice(value); break;
    case kBacklogAppend: RecordAppend(value); break;
    default: break;
  }
}

// `start` must be at a character's start and before the end of the text, or a caller's loop would
// not move on. A "\n" right after 52 full bytes is skipped with that line, so it adds no empty
// one; a "\n" at `start` itself gives a line of 0 bytes.
int32_t NextBacklogLine(const char* text, int32_t start, int32_t* next) {
  const int32_t length = static_cast<int32_t>(std::strlen(text));
  int32_t i = start;
  while (i < length && !IsBreakAt(text, i)) {
    const int32_t n = IsDoubleByteAt(text, static_cast<size_t>(i), static_cast<size_t>(length)) ? 2 : 1;
    if (i - start + n > kBacklogLineBytes) break;
    i += n;
  }
  *next = (i < length && IsBreakAt(text, i)) ? i + 2 : i;
  return i - start;
}

int32_t CountMessageLines(const char* text, int32_t* lineBytes) {
  const int32_t length = static_cast<int32_t>(std::strlen(text));
  int32_t count = 0, pos = 0;
  while (pos < length) {
    int32_t next = pos;
    const int32_t bytes = NextBacklogLine(text, pos, &next);
    // The array needs room for three lengths; later lines are counted but not stored.
    if (lineBytes && count < 3) lineBytes[count] = bytes;
    ++count;
    pos = next;
  }
  return gMessageState.noVisibleText ? count : std::min(count, 3);
}

int32_t BacklogEntryCount() { return gBacklogRing.count; }

int32_t NewestBacklogIsMessage() { return gBacklogRing.count > 0 && !Newest().choiceEntry ? 1 : 0; }

int32_t HasNewestBacklogPageBreak() { return gBacklogRing.count > 0 && Newest().textFadeOut ? 1 : 0; }

void MarkBacklogVoiceAbsent() { PendingBacklogEntry().voicePresent = 0; }

int32_t CanReplayNewestVoice() {
  if (gScreenModeFlags.ChoiceActive || gBacklogRing.count == 0) return 0;
  const BacklogEntry& e = Newest();
  if (!e.voicePresent) return 0;
  const MessageState& m = gMessageState;
  // With voiceSync set, replay waits for the full length: for a length of 500 it is refused at 499
  // after the start and allowed at 500.
  if (m.voiceSync && static_cast<int32_t>(platform::TimeGetTime() - m.voiceSyncStart) < m.voiceSyncLength) return 0;
  return IsVoiceMuted(e.voiceMinor ? 1 : 0, e.voiceMinor ? 0 : FindCharacterIndex(e.voiceFile)) ? 0 : 1;
}

int32_t ReplayBacklogEntryVoice(const BacklogEntry& e, int32_t line) {
  FadeOutVoiceAndSwitchBank(-1);
  // The entry's own voice file decides for its sub-voices as well, so PlayPair is told not to test
  // again. The fade-out has already been called by then, even if nothing plays.
  if (IsVoiceMuted(0, FindCharacterIndex(e.voiceFile))) return 0;
  const int32_t sub = SubVoiceForLine(e, line);
  if (sub < 0) return PlayPair(e.voiceFile, e.voiceMinor, e.voicePan, e.voiceReverb, e.secondVoice, false);
  const BacklogSubVoice& s = e.subVoices[sub];
  if (!s.present) return 1;
  // A sub-voice has no minor flag of its own and takes the entry's; the second voice carries its
  // own.
  return PlayPair(s.fileName, e.voiceMinor, s.pan, s.reverb, s.second, false);
}

int32_t ReplayBacklogVoice(int32_t useSubVoice, int32_t chooseAutomatically) {
  FadeOutVoiceAndSwitchBank(-1);
  if (gBacklogRing.count == 0) return 1;
  const BacklogEntry& e = Newest();
  const int32_t subs = std::clamp(e.subVoiceCount, 0, kBacklogSubVoiceCount);
  // Automatic choice prefers the latest appended part. When a sub-voice is asked for but none
  // exists, the entry's own voices play.
  if (chooseAutomatically && subs > 0) useSubVoice = 1;
  if (!useSubVoice || subs == 0) {
    if (!e.voicePresent) return 1;
    return PlayPair(e.voiceFile, e.voiceMinor, e.voicePan, e.voiceReverb, e.secondVoice, true);
  }
  const BacklogSubVoice& s = e.subVoices[subs - 1];
  if (!s.present) return 1;
  return PlayPair(s.fileName, e.voiceMinor, s.pan, s.reverb, s.second, true);
}

// All 256 slots are written, unused and pending ones too, so the block has one fixed size, 12 +
// 256 x 4384 = 1122316 bytes, and voices waiting for a commit are kept.
void EncodeBacklogRing(ByteWriter& w, int32_t backlogOpen) {
  w.WriteI32(backlogOpen);
  w.WriteI32(gBacklogRing.count);
  w.WriteI32(gBacklogRing.next);
  Writer io{w};
  for (BacklogEntry& e : gBacklogRing.entries) VisitEntry(io, e);
}

namespace {

// The block read into a ring of its own (a megabyte: kept out of the
// stack), with every bound checked.
BacklogRing* ReadRing(ByteReader& r) {
  r.ReadI32();  // the screen is never open after a load
  const int32_t count = r.ReadI32();
  const int32_t next = r.ReadI32();
  if (r.Failed() || count < 0 || count > kBacklogEntries || next < 0 || next >= kBacklogEntries) return nullptr;
  // Each call fills this same buffer, so the returned pointer must be used before the next call. A
  // block rejected halfway leaves its remains here and not in gBacklogRing.
  static BacklogRing loaded;
  loaded.count = count;
  loaded.next = next;
  Reader io{r};
  for (BacklogEntry& e : loaded.entries) {
    VisitEntry(io, e);
    // Unused slots are checked as well, so one bad entry anywhere rejects the whole block.
    if (r.Failed() || !EntryInBounds(e)) return nullptr;
  }
  return &loaded;
}

}  // namespace

bool DecodeBacklogRing(ByteReader& r) {
  const BacklogRing* loaded = ReadRing(r);
  if (!loaded) return false;
  gBacklogRing = *loaded;
  return true;
}

bool BacklogRingBlockValid(const uint8_t* block, size_t size) {
  ByteReader r(block, size);
  return ReadRing(r) != nullptr;
}

void InstallBacklogEntryPoints() {
  ScreensEntryPoints& e = gScreensEntryPoints;
  e.backlogEntryCount = BacklogEntryCount;
  e.recordBacklog = RecordBacklog;
  e.hasNewestBacklogPageBreak = HasNewestBacklogPageBreak;
  e.newestBacklogIsMessage = NewestBacklogIsMessage;
  e.markBacklogVoiceAbsent = MarkBacklogVoiceAbsent;
  e.countMessageLines = CountMessageLines;
  e.canReplayNewestVoice = CanReplayNewestVoice;
  // The wrapper drops the result, so callers through the table do not learn whether a play failed.
  e.replayBacklogVoice = [](int32_t useSubVoice, int32_t chooseAutomatically) {
    ReplayBacklogVoice(useSubVoice, chooseAutomatically);
  };
}

// Clears the pending slot too, so voices recorded but not yet committed are lost.
void ResetBacklogRing() { gBacklogRing = {}; }
