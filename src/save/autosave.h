// The per-pass autosave check.
#pragma once

void RunAutosave();
