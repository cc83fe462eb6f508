// The novel page: in novel mode the story text is set onto the whole screen
// instead of the message window, message below message, each with its
// speaker's name in brackets, up to 15 rows a page. NovelBackgroundSlot
// holds the page's background (the scene, with the backdrop picture blended
// through its mask when the page darkens it), NovelTextSlot the text's
// colours with the coverage beside it, NovelPageSlot the composed page that
// goes onto the frame every frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/rect32.h"

constexpr int32_t kNovelPageWidth = 1280;
constexpr int32_t kNovelPageHeight = 720;
constexpr int32_t kNovelPageRows = 15;
constexpr int32_t kNovelTextLeft = 73;
constexpr int32_t kNovelTextTop = 36;
constexpr int32_t kNovelRowGap = 9;
constexpr int32_t kNovelMessageRows = 3;  // rows of one message at most

// What the page's drawing keeps between frames beside NovelPageState.
struct NovelPageDrawing {
  int32_t nameRowTaken;  // the current message's name row is on the page
  Rect32 fadeOutRect;    // the text area of the last fade-out queued
};

extern NovelPageDrawing gNovelPageDrawing;

// The coverage of the page's text: one byte per pixel of NovelTextSlot.
uint8_t* GetNovelPageCoverage();
void ClearNovelPageCoverage();

// "【name】" into out (at most outSize bytes with the terminator), cut at a
// character's boundary when it does not fit; the bytes written.
int32_t FormatNovelSpeakerRow(const char* name, char* out, size_t outSize);

// The length of the row of text starting at `start`: the bytes up to a
// "\n" (not counted) or up to `columns` bytes, a double-byte character kept
// whole; *next gets where the next row starts.
int32_t NextNovelPageRow(const char* text, int32_t start, int32_t limit, int32_t columns, int32_t* next);

// The y at which the current message's text begins.
int32_t ComputeNovelPageHeight();

// The per-frame drawing in novel mode (in place of DrawMessageWindowText).
void DrawNovelPage(int32_t frames, int32_t redrawAll, uint32_t elapsedMs);

// Draws the whole page's text again at once: the page's earlier messages
// from the backlog, then the part of the current message revealed so far.
void RedrawNovelPage();

// After a game is loaded: what the page's drawing keeps between frames is
// set again from the restored records, and in novel mode the whole page is
// drawn again, so that it stands as it stood when the game was saved.
void RestoreNovelPageDrawing();

// Fills the novel page's entries of the text table and the frame's step.
void InstallNovelPage();

void ResetNovelPageDrawing();
