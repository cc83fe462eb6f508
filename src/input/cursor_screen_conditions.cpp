#include "input/cursor_screen_conditions.h"

// The message window, the transitions and the system screens answer here as
// they are built; until then none of them holds the arrow.
bool CursorMustStayArrow() { return false; }
