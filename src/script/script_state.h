// The running script: its descrambled body, where execution stands, and
// whether the reader may cut it short.
#pragma once

#include <cstdint>

constexpr int32_t kScriptNameSize = 20;  // name fields hold at most 19 bytes

struct ScriptState {
  int32_t fromPatchArchive;  // 1 when read from "QOR+.ARC"
  int32_t size;              // body bytes (file size - 8)
  int32_t trailer[2];        // the file's two trailing values
  char name[kScriptNameSize];
  uint8_t* buffer;           // the descrambled body; null when none is loaded
  uint8_t* position;         // the next instruction, buffer..buffer + size
};

extern ScriptState gScriptState;
// 1 while the running script's name is one of SkippableScripts.
extern int32_t ScriptSkippable;
// Names of scripts the reader may cut short, ended by a null entry.
extern const char* const SkippableScripts[];

// Offset of the position from the start of the body.
int32_t ScriptOffset();
// Moves the position to an offset of the body; an offset outside 0..size
// leaves it at the end of the body, which reads as the end of the script.
void SetScriptOffset(int64_t offset);
// Bytes left from the position to the end of the body.
int32_t ScriptBytesLeft();

// Frees the body and clears the record (engine start, tests).
void ResetScriptState();
