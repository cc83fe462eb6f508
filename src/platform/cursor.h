// System mouse cursors and the pointer's position.
#pragma once

#include <cstdint>

namespace platform {

struct Cursor;
struct Window;

enum class CursorKind { kArrow, kHand };

Cursor* CreateSystemCursor(CursorKind kind);
void DestroyCursor(Cursor* cursor);
void SetCursor(Cursor* cursor);

// The pointer in client coordinates of the window (may lie outside it).
void GetPointerClientPos(const Window* window, int32_t* x, int32_t* y);
// Places the pointer at a client point of the window; the motion this
// causes is not counted as the user's.
void WarpPointer(Window* window, int32_t x, int32_t y);

// A pointer that tests move by hand: while one is installed the two calls
// above read and write it instead of the system pointer. nullptr removes it.
struct PointerStub {
  int32_t x = 0, y = 0;
  int32_t warps = 0;  // how often WarpPointer placed it
};
void SetPointerStub(PointerStub* stub);

}  // namespace platform
