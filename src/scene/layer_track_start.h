// The common start of the armed move and zoom tracks, by the script's start
// instructions or by the message text reaching its named position, and the
// picture the background fades from while they run.
#pragma once

#include <cstdint>

// Which clocks a start concerns (the kinds of HurryLayerTracks).
enum LayerTrackKinds : int32_t { kMoveTracks = 1, kZoomTracks = 2, kBothTracks = 3 };

// Starts the clocks of `kinds` at `now`: the pause, the wait mode (a
// whitelist of instructions runs on while the tracks hold the script) and
// the easing; hurries the tracks while effects are shortened, prepares the
// fade source and clears every layer's `pending`.
void StartLayerTracks(int32_t kinds, int32_t whitelist, int32_t easing, int32_t hurryMode, uint32_t pause,
                      uint32_t now);

// FadeColourSlot for a start of `kinds`: the picture on the screen when the
// background's end action fades in, otherwise a fill of the colour it
// fades from or to.
void PrepareBackgroundFadeSource(int32_t kinds);

// The message text reached the position its markup named: every kind with
// an armed track starts now in whitelist mode, with the easing and hurry
// mode of the system variables.
void StartTextMotion();
