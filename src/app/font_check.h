// The start-up check that the message text can be drawn at all.
#pragma once

#include <cstdint>

// Says so in a box when no face of the system draws Japanese text (the
// message window would show no text); the game goes on either way. 1 when
// the message face resolves to a face with Japanese glyphs.
int32_t WarnWhenNoJapaneseFont();
