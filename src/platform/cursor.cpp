#include "platform/cursor.h"

#include <SDL.h>

namespace platform {

struct Cursor {
  SDL_Cursor* sdl;
};

Cursor* CreateSystemCursor(CursorKind kind) {
  SDL_Cursor* c = SDL_CreateSystemCursor(kind == CursorKind::kHand ? SDL_SYSTEM_CURSOR_HAND : SDL_SYSTEM_CURSOR_ARROW);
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

}  // namespace platform
