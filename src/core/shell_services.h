// Small shell services that every subsystem calls: the string table texts,
// the one message-box function, the fatal close and buffer alignment.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {
struct Window;
}

// The cached text (code page 932) of string-table id 1..17; an empty text
// for any other id.
const char* LoadResourceText(int id);

// Formats a printf-style text (code page 932), appends "\r\n" and shows it
// in a message box. Texts longer than the message buffer are cut at a
// character boundary. Returns the button pressed.
constexpr int kShowMessageBufferSize = 4096;
int ShowMessage(platform::Window* owner, unsigned type, const char* caption, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Sets CloseConfirmed and posts a close request, so that the window closes
// without the game's quit question.
void PostConfirmedClose(platform::Window* window);
// The same close after a fatal error: the process ends with status 1.
void PostFatalClose(platform::Window* window);

// Writes the raw pointer rounded up to the next multiple of 8 into
// *alignedCell; returns 1.
int RoundUpTo8(void* const* rawCell, void** alignedCell);

// Cuts a code page 932 text in place to at most maxBytes bytes without
// splitting a double-byte character; returns the new length.
size_t CutAtCharBoundary(char* text, size_t maxBytes);
