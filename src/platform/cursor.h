// System mouse cursors.
#pragma once

namespace platform {

struct Cursor;

enum class CursorKind { kArrow, kHand };

Cursor* CreateSystemCursor(CursorKind kind);
void DestroyCursor(Cursor* cursor);
void SetCursor(Cursor* cursor);

}  // namespace platform
