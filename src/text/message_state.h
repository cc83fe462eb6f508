// The one record of the message on screen. Slot saves store it whole, so its
// layout is fixed byte for byte (15388 bytes, little-endian).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t kMessageTextBytes = 1024;  // text and every per-byte array
constexpr int32_t kMessageTextMaxLength = kMessageTextBytes - 1;
constexpr int32_t kRubyEntryCount = 20;
constexpr int32_t kRubyReadingBytes = 32;

struct RubyEntry {
  int32_t start;         // parsed-text position of the base's first byte
  int32_t readingChars;  // characters of the reading
  int32_t baseBytes;     // bytes of the base text
  char reading[kRubyReadingBytes];
};
static_assert(sizeof(RubyEntry) == 44);

struct MessageState {
  int32_t sceneNumber;
  int32_t skipOverChoice;
  int32_t skipMode;
  int32_t readSkipMode;
  int32_t readSkipSuspended;
  int32_t messageActive;
  int32_t windowHidden;
  int32_t clickWait;
  int32_t hasSpeakerName;
  int32_t messageWasRead;
  int32_t finishTyping;
  int32_t typingDone;
  int32_t windowDirty;
  int32_t waitForClick;
  int32_t noVisibleText;
  int32_t textFadeOut;
  int32_t textFadeQueued;
  int32_t textFadeStarted;
  int32_t fadeRequested;
  int32_t endsWithLineBreak;
  int32_t useSpecialFont;
  int32_t lastLineBytes;
  int32_t lastLineIndex;
  int32_t sizePercent;   // 100 = 24-pixel glyphs
  int32_t windowStyle;
  int32_t messageKind;
  int32_t revealedBytes;
  int32_t nameColour;
  int32_t textColour;
  int32_t messageNumber;
  int32_t voiceSync;
  int32_t voiceSyncLength;
  uint32_t voiceSyncStart;
  int32_t showAll;
  int32_t lineAlign[3];  // 0 left, 1 centred, 2 right
  int32_t lineBytes[3];
  int32_t rubyCount;
  RubyEntry ruby[kRubyEntryCount];
  uint8_t charColour[kMessageTextBytes];
  int32_t motionTriggerPos;
  int32_t glossarySpanCount;
  int32_t charWait[kMessageTextBytes];    // 0 none, 999 slow pace, else ms
  uint8_t charEffect[kMessageTextBytes];
  uint32_t charLayout[kMessageTextBytes];  // size in the low byte, then the layout word
  int16_t charGlossary[kMessageTextBytes];  // -1 none
  char speakerName[kMessageTextBytes];
  char text[kMessageTextBytes];
};

static_assert(sizeof(MessageState) == 15388);
static_assert(offsetof(MessageState, sizePercent) == 0x5C);
static_assert(offsetof(MessageState, voiceSyncStart) == 0x80);
static_assert(offsetof(MessageState, lineAlign) == 0x88);
static_assert(offsetof(MessageState, rubyCount) == 0xA0);
static_assert(offsetof(MessageState, charColour) == 0x414);
static_assert(offsetof(MessageState, motionTriggerPos) == 0x814);
static_assert(offsetof(MessageState, charWait) == 0x81C);
static_assert(offsetof(MessageState, charEffect) == 0x181C);
static_assert(offsetof(MessageState, charLayout) == 0x1C1C);
static_assert(offsetof(MessageState, charGlossary) == 0x2C1C);
static_assert(offsetof(MessageState, speakerName) == 0x341C);
static_assert(offsetof(MessageState, text) == 0x381C);

extern MessageState gMessageState;
