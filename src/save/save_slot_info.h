// What the save/load screen tells of one save: the summary of the message
// or the choice it was made at, the lines drawn from it, the caption, and
// the date and time of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kSlotInfoRows = 5;
constexpr size_t kSlotInfoRowBytes = 55;
constexpr size_t kSlotInfoTextBytes = kSlotInfoRows * kSlotInfoRowBytes;  // 275
constexpr size_t kSlotCaptionBytes = 68;

// The summary of one page position. Every text is terminated inside its
// field, whatever the file held.
struct SaveSlotInfo {
  int32_t present;
  int32_t kind;  // 1: saved at a choice
  int32_t rowCount;
  int32_t rowFlags[kSlotInfoRows];
  // Five row texts of 55 bytes at a choice, else the message text.
  char text[kSlotInfoTextBytes];
};

// The summary from the message state and the choice block a save holds
// (`records`: the body's bytes from the message state to the end of the
// choice block). Stays empty when neither a choice nor a message was shown.
void ReadSaveSlotInfo(const uint8_t* records, size_t size, SaveSlotInfo* info);
// The summary, caption (68 bytes and a terminator) of save `number`;
// false with both cleared when the file cannot be read as a save.
bool ReadSaveSlotTexts(int32_t number, int32_t autosave, SaveSlotInfo* info, char (&caption)[kSlotCaptionBytes + 1]);

// The thumbnail planes (kThumbnailPlaneBytes) of save `number`; false when
// the file has none or a bad one.
bool ReadSaveSlotThumbnail(int32_t number, int32_t autosave, uint8_t* planes);

// At most two lines for the summary, each through TruncateWithEllipsis: a
// choice's offered rows numbered "1.", "2.", ...; a message's text split at
// its "\n" marks, a piece longer than 52 bytes going on in the next line.
std::vector<std::string> SaveSlotInfoLines(const SaveSlotInfo& info);
// A line of 33 bytes or more is cut after 30 (29 when a double-byte
// character would be split) and "…" appended; a shorter one stays.
std::string TruncateWithEllipsis(const std::string& line);
// How many bytes of text[0..length) fit into `limit` bytes without cutting
// a double-byte character.
size_t CharacterCut(const char* text, size_t length, size_t limit);

// "YYYY/MM/DD" and "hh:mm" of the file time in local time; dashes for a
// file that does not exist.
std::string SaveDateText(bool exists, int64_t seconds);
std::string SaveTimeText(bool exists, int64_t seconds);
