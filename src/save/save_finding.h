// Finding saves: the newest of a range, the quick-save rotation, and
// whether any save exists.
#pragma once

#include <cstddef>
#include <cstdint>

// The newest existing save of a range, -1 when none: autosaves 1..5 with
// `autosave`, quick saves 101..105 with `quick`, else slots 1..105 (no save
// is ever written to 106, so a stray file there counts for nothing). Newest
// is the later file time (seconds); at equal times the greater save tick.
int32_t FindNewestSave(int32_t quick, int32_t autosave);
// 1 and the tick the file holds, or 0 (tick 0) when it cannot be read.
int32_t ReadSaveTick(int32_t number, int32_t autosave, uint32_t* tick);
// 1 with the saved script name (17 bytes) and position of an autosave.
int32_t ReadAutosavePosition(int32_t number, char* scriptName, uint32_t* position);
int32_t FindNewestQuickSave();
// The newest quick save + 1; 101 without one or after 105.
int32_t ChooseNextQuickSaveSlot();
int32_t SaveSlotExists(int32_t slot);
int32_t AutosaveExists(int32_t number);
// The file's last write time in seconds; false when there is no such file.
bool SaveFileTime(int32_t number, int32_t autosave, int64_t* seconds);
// `count` bytes of the body from `offset`; false when the file does not
// open or is neither a body nor a thumbnail chunk and a body.
bool ReadSaveBodyRange(int32_t number, int32_t autosave, size_t offset, uint8_t* out, size_t count);
// 1 when a quick save, an autosave or a slot 1..101 exists.
int32_t AnySaveExists();
