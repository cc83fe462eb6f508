// The script's instructions of the menus and the reader's state: the
// system-menu mode (MENU-SET), the skip and motion queries (SKIP-STATE,
// MOTION-STATE) and the clearing of skip, auto mode and the backlog
// (CLEAR-UI).
#pragma once

void RegisterSystemMenuInstructions();
