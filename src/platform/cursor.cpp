/*
 * Wraps SDL's system cursors in heap handles, and sends pointer reads and warps to the stub while
 * one is installed, else to the window.
 */
#include "platform/cursor.h"

#include <SDL.h>

#include "platform/input_source.h"
#include "platform/window.h"

namespace platform {

struct Cursor {
  SDL_Cursor* sdl;
};

namespace {
// Not owned: the stub must outlive its installation.
PointerStub* gPointerStub = nullptr;
}

Cursor* CreateSystemCursor(CursorKind kind) {
  SDL_Cursor* c = SDL_CreateSystemCursor(kind == CursorKind::kHand ? SDL_SYSTEM_CURSOR_HAND : SDL_SYSTEM_CURSOR_ARROW);
  // When SDL has no cursor to give, the handle holds null, which SetCursor ignores and
  // DestroyCursor skips.
  return new Cursor{c};
}

void DestroyCursor(Cursor* cursor) {
  if (!cursor) return;
  if (cursor->sdl) SDL_FreeCursor(cursor->sdl);
  delete cursor;
}

void SetCursor(Cursor* cursor) {
  if (cursor && cursor->sdl) SDL_SetCursor(cursor->sdl);
}

void GetPointerClientPos(const Window* window, int32_t* x, int32_t* y) {
  if (gPointerStub) {
    *x = gPointerStub->x;
    *y = gPointerStub->y;
    return;
  }
  GetCursorClientPos(window, x, y);
}

void WarpPointer(Window* window, int32_t x, int32_t y) {
  if (gPointerStub) {
    gPointerStub->x = x;
    gPointerStub->y = y;
    ++gPointerStub->warps;
    return;
  }
  // Noted before the move, so the record is in place when the motion arrives.
  NoteCursorWarp(x, y);
  SetCursorClientPos(window, x, y);
}

void SetPointerStub(PointerStub* stub) { gPointerStub = stub; }

}  // namespace platform
