// The global save file "save000": what belongs to the reader rather than to
// one game (total play time, global variables, read messages and their
// counters, glossary keyword states), as six blocks with no header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t kGlobalSaveSize = 1012261;

// Where the six blocks live in memory.
struct GlobalSaveBlocks {
  uint32_t* playTimeTotal;
  int16_t* globalVariables;  // 2000 values: variables 1000..2999
  uint8_t* readMap;          // 1,000,000 bytes
  int32_t* messageCounters;  // 1000
  int32_t* choiceCounters;   // 1000
  uint8_t* keywordStates;    // 257
};

// The engine's own records.
GlobalSaveBlocks EngineGlobalSaveBlocks();

// "<save folder>/save000".
std::string GlobalSavePath();

// Serialises the blocks into the file's byte image and back.
void EncodeGlobalSave(const GlobalSaveBlocks& blocks, uint8_t* image);
void DecodeGlobalSave(const uint8_t* image, const GlobalSaveBlocks& blocks);

// Writes the file atomically; 1 on success, -1 when the write failed (the
// old file then stays as it was), 0 when nothing is to be written (no save
// folder, or a file that must be kept, below).
int WriteGlobalSave();
// 1 when the file was read. A file of the wrong size is not applied: it is
// moved aside as "save000.bad" (or "save000.bad2" and so on when that name
// is taken), a message says so, and 0 is returned with the blocks
// untouched. A file that exists but cannot be read, or cannot be moved
// aside, is kept: a message says so and the run never writes it.
int ReadGlobalSave();
// Forgets that this run must keep an unreadable "save000" (the one reset).
void ResetGlobalSaveState();
