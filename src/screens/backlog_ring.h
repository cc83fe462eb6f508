// The backlog ring: the last 256 messages and choices with the voices that
// belonged to them. Slot saves store it whole, so its layout is fixed byte
// for byte (12 + 256 x 4384 bytes, little-endian).
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/message_state.h"

class ByteReader;
class ByteWriter;

constexpr int32_t kBacklogEntries = 256;
constexpr int32_t kBacklogVoiceNameBytes = 20;
constexpr int32_t kBacklogCharBytes = 165;  // per-character arrays kept of a message
constexpr int32_t kBacklogTextBytes = 276;
constexpr int32_t kBacklogNameBytes = 53;
constexpr int32_t kBacklogOptionCount = 5;
constexpr int32_t kBacklogOptionBytes = 55;
constexpr int32_t kBacklogSubVoiceCount = 2;
// The backlog screen's lines hold this many text bytes.
constexpr int32_t kBacklogLineBytes = 52;

// The operations of RecordBacklog.
enum BacklogOperation : int32_t {
  kBacklogFirstVoice = 0,
  kBacklogCommitMessage = 1,
  kBacklogCommitChoice = 2,
  kBacklogAppend = 3,
  kBacklogSecondVoice = 4,
};

struct BacklogVoice {
  int32_t present;
  int32_t pan;
  int32_t reverb;
  char fileName[kBacklogVoiceNameBytes];
  int32_t minor;
};
static_assert(sizeof(BacklogVoice) == 36);

// A voice that arrived with text appended to a shown message.
struct BacklogSubVoice {
  int32_t firstLine;  // first line of the message that it covers
  int32_t present;
  int32_t pan;
  int32_t reverb;
  char fileName[kBacklogVoiceNameBytes];
  BacklogVoice second;
};
static_assert(sizeof(BacklogSubVoice) == 72);

struct BacklogEntry {
  int32_t lineCount;  // a choice: the number of offered options
  int32_t pageLineCount;
  int32_t hasSpeakerName;
  int32_t voicePresent;
  int32_t voicePan;
  int32_t voiceReverb;
  char voiceFile[kBacklogVoiceNameBytes];
  int32_t choiceEntry;
  int32_t voiceMinor;
  BacklogVoice secondVoice;
  int32_t textFadeOut;
  int32_t useSpecialFont;
  int32_t choiceCount;
  int32_t chosenIndex;
  int32_t optionIds[kBacklogOptionCount];  // 0: not offered
  int32_t sizePercent;
  int32_t nameColour;
  int32_t textColour;
  int32_t subVoiceCount;
  BacklogSubVoice subVoices[kBacklogSubVoiceCount];
  int32_t lineAlign[3];
  uint8_t charColour[kBacklogCharBytes];
  char speakerName[kBacklogNameBytes];
  int16_t charGlossary[kMessageTextBytes];
  uint8_t reserved[2];
  uint32_t charLayout[kBacklogCharBytes];
  int32_t rubyCount;
  RubyEntry ruby[kRubyEntryCount];
  // A choice holds its option texts here, kBacklogOptionBytes each.
  char text[kBacklogTextBytes];
};
static_assert(sizeof(BacklogEntry) == 4384);
static_assert(offsetof(BacklogEntry, choiceEntry) == 44);
static_assert(offsetof(BacklogEntry, secondVoice) == 52);
static_assert(offsetof(BacklogEntry, sizePercent) == 124);
static_assert(offsetof(BacklogEntry, subVoices) == 140);
static_assert(offsetof(BacklogEntry, charColour) == 296);
static_assert(offsetof(BacklogEntry, speakerName) == 461);
static_assert(offsetof(BacklogEntry, charGlossary) == 514);
static_assert(offsetof(BacklogEntry, charLayout) == 2564);
static_assert(offsetof(BacklogEntry, rubyCount) == 3224);
static_assert(offsetof(BacklogEntry, text) == 4108);

struct BacklogRing {
  int32_t count;  // 0..256
  int32_t next;   // 0..255: the pending entry, which the next commit fills
  BacklogEntry entries[kBacklogEntries];
};

extern BacklogRing gBacklogRing;

// The entry the voices of the coming message go into.
BacklogEntry& PendingBacklogEntry();
// The newest committed entry (the ring must not be empty).
const BacklogEntry& NewestBacklogEntry();

// Operations 0 and 4 store a voice into the pending entry (value = the
// minor-character flag), 1 commits the current message, 2 the current
// choice (value = the chosen row), 3 records text appended to the shown
// message (value = the appended part has a voice).
void RecordBacklog(int32_t operation, const char* voice, int32_t value, int32_t pan, int32_t reverb);

// The length of the piece of `text` from `start` that makes one line: the
// bytes up to a "\n" (not counted) or 52 bytes, 51 where the 52nd byte
// begins a double-byte character. *next gets where the next piece starts.
int32_t NextBacklogLine(const char* text, int32_t start, int32_t* next);
// The line count of a message (capped at 3 unless the message shows no
// text); the first three lines' byte lengths go into lineBytes when given.
int32_t CountMessageLines(const char* text, int32_t* lineBytes);

int32_t BacklogEntryCount();
// 1 when the ring holds an entry and the newest one is not a choice.
int32_t NewestBacklogIsMessage();
// 1 when the newest entry ended its message with a fade-out of the text.
int32_t HasNewestBacklogPageBreak();
void MarkBacklogVoiceAbsent();

// Whether the message window's replay button plays the newest voice.
int32_t CanReplayNewestVoice();
// Replays the newest entry's voices (the backlog screen replays a row's
// voices through ReplayBacklogEntryVoice). 1 when it played or there was
// nothing to play, 0 when a play failed.
int32_t ReplayBacklogVoice(int32_t useSubVoice, int32_t chooseAutomatically);
// Replays the voices of an entry's line `line`: the sub-voice that covers
// the line, or the entry's own voices. 0 when muted or a play failed.
int32_t ReplayBacklogEntryVoice(const BacklogEntry& entry, int32_t line);
// The entry's last sub-voice whose first line is at or before `line`, or -1.
int32_t SubVoiceForLine(const BacklogEntry& entry, int32_t line);

// The backlog block of a slot save. Decoding checks every count and ends
// every text; it answers false (and leaves the ring as it was) on a block
// out of bounds.
void EncodeBacklogRing(ByteWriter& w, int32_t backlogOpen);
bool DecodeBacklogRing(ByteReader& r);
// Whether a saved block would decode, the ring left alone.
bool BacklogRingBlockValid(const uint8_t* block, size_t size);
constexpr size_t kBacklogRingBytes = 12 + sizeof(BacklogEntry) * kBacklogEntries;

// Fills the backlog's entries of the screens' table.
void InstallBacklogEntryPoints();

void ResetBacklogRing();
