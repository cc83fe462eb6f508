// The face the message text is drawn in.
#pragma once

#include <cstdint>

// "SpecialFontName" when useSpecialFont is set, else "FontName" when
// "UseDefaultFont" is on, else string-table text 1.
const char* GetMessageFace(int32_t useSpecialFont);
