// The novel page: the story text set onto the whole screen page by page.
// Saved in slot saves as one block in this order.
#pragma once

#include <cstdint>

struct NovelPageState {
  int32_t backdropMode;
  int32_t novelMode;
  int32_t windowFadeFlag;
  int32_t lineLeft;
  int32_t pageRows;
  int32_t pageMessages;
  int32_t rowsAdded;
  int32_t messageCounter;
};

extern NovelPageState gNovelPageState;
