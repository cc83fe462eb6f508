// The operations of the novel page and the text labels that the rest of the
// engine calls before those parts are built. Each entry stays empty (it does
// nothing and answers 0) until InstallTextEntryPoints fills it.
#pragma once

#include <cstdint>

struct TextEntryPoints {
  // Novel page.
  void (*redrawNovelPage)() = nullptr;
  int32_t (*novelPageHeight)() = nullptr;  // height of the page's text so far
  void (*clearNovelPageCoverage)() = nullptr;  // the 1280x720 coverage of the page

  // Text labels.
  void (*showTextLabel)(int32_t label, const char* text, int32_t slot, int32_t a, int32_t b) = nullptr;
  void (*resetTextLabel)(int32_t label) = nullptr;
  void (*fadeOutTextLabel)(int32_t label) = nullptr;
};

extern TextEntryPoints gTextEntryPoints;

// Fills the table with the novel page's and the labels' operations (and
// their steps of the frame).
void InstallTextEntryPoints();
