// The program's string table: texts 1 to 17, as the engine's code page 932.
#pragma once

#include <cstddef>

namespace platform {

// Copies text `id` (code page 932, NUL-terminated, cut to fit) into `buffer`
// and returns its length; 0 for an id without text.
size_t LoadStringResource(int id, char* buffer, size_t bufferSize);

}  // namespace platform
