// The instructions of story text, choices, labels and read tracking, with
// the records they write: the chapter title, the kind of the last message
// and the choice block.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t kChapterTitleBytes = 69;  // 68 bytes of text and the terminator
constexpr int32_t kChapterTitleMaxLength = kChapterTitleBytes - 1;
constexpr int32_t kChoiceRowCount = 5;
constexpr int32_t kChoiceTextBytes = 1024;
constexpr int32_t kChoiceScriptNameBytes = 262;

extern char ChapterTitle[kChapterTitleBytes];
// The messageKind of the last text instruction.
extern int32_t LastMessageKind;

struct ChoiceRow {
  int32_t shown;
  uint8_t actionKind;  // 3 variable operation, 6 jump, 7 change of script
  uint8_t varOperation;
  uint8_t pad0[2];
  int32_t hovered;
  uint32_t jumpOffset;
  uint16_t optionId;
  uint8_t pad1[2];
  int32_t varTarget;
  uint16_t varValue;
  char text[kChoiceTextBytes];
  char scriptName[kChoiceScriptNameBytes];
};
static_assert(sizeof(ChoiceRow) == 1312);
static_assert(offsetof(ChoiceRow, jumpOffset) == 12);
static_assert(offsetof(ChoiceRow, varTarget) == 20);
static_assert(offsetof(ChoiceRow, text) == 26);
static_assert(offsetof(ChoiceRow, scriptName) == 1050);

// Written whole into slot saves. `active` mirrors ChoiceActive of the
// screen-mode flags.
struct ChoiceBlock {
  int32_t active;
  int32_t panelRedraw;
  int32_t windowRedraw;
  int32_t rowCount;
  int32_t shownRows;
  ChoiceRow rows[kChoiceRowCount];
};
static_assert(sizeof(ChoiceBlock) == 6580);

extern ChoiceBlock gChoiceBlock;

// The text labels the instructions address.
enum TextLabelId : int32_t {
  kChapterTitleLabel = 0,
  kClockLabel = 1,
  kSpareLabel1 = 2,
  kSpareLabel2 = 3,
};

// Installs the handlers of this group into the opcode table.
void RegisterTextInstructions();

// The clock label's text: "AM"/"PM" and the hour, a colon, the minute, the
// letters and digits in full width.
void FormatClockText(int32_t hour, int32_t minute, char* out, size_t outSize);

void ResetTextInstructions();
