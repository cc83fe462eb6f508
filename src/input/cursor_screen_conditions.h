// Screen states under which the pointer stays an arrow even over a glossary
// word.
#pragma once

// True while the message window is hidden or animating, a transition runs,
// or the save/load screen, the confirmation dialog, the shortcut menu or
// the settings screen is open.
bool CursorMustStayArrow();
