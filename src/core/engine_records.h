// The one reset of the engine's records: every subsystem's fixed global
// records back to their start values.
#pragma once

// The game's records, in the order engine start-up clears them before the
// global save is read: variables, read-message map, keyword states, tick
// timers, message state (24-pixel glyphs), text instructions, screen-mode
// flags, transition, scene layers, call stack, key latches, confirmation dialog, system
// requests and the system screens' redraw, novel page, interpreter and
// script state.
void ResetGameRecords();

// Every record: the game's records, the shell's globals and settings, the
// main window's, input and cursor records, the message window, typing and
// fade records, every hook table back to what the build puts in it, and the
// platform's event pump (no posted quit, no pending events, no handlers).
// Devices, surfaces and loaded resources are not records: whoever makes
// them frees them. The tests run it before and after every test.
void ResetEngineRecords();
