// The saved records that are larger than a line or two, each as one
// function over the two-way cursor; each checks that it ended where its
// layout ends.
#pragma once

#include "save/save_sync.h"

struct MessageState;
struct ChoiceBlock;
struct LayerRecord;
struct LayerAnimation;
struct LayerTrackClock;
struct InsetPanel;
struct OverlayPicture;
struct ScenePicture;
struct MaskedPicture;
struct PointMarker;
struct WeatherState;
struct ScreenEffectState;
struct ScreenTintState;
struct SelectMap;

void SyncMessageState(SaveSync& s, MessageState& m);        // 15,388 bytes
void SyncChoiceBlock(SaveSync& s, ChoiceBlock& c);          // 6,580 bytes
void SyncLayerRecord(SaveSync& s, LayerRecord& l);          // 336 bytes
void SyncLayerAnimation(SaveSync& s, LayerAnimation& a);    // 126,832 bytes
// easing, pausePending, running, wait, pauseLength, then now - startTime
// (24 bytes); reading turns the elapsed time back into a start time.
void SyncTrackClock(SaveSync& s, LayerTrackClock& clock, int32_t& running, int32_t& wait, uint32_t now);
// The scene's small pictures; their mask pointer fields are written as
// zeros and read as nothing, the names always ended inside their fields.
void SyncInsetPanel(SaveSync& s, InsetPanel& p);          // 172 bytes
void SyncOverlayPicture(SaveSync& s, OverlayPicture& o);  // 76 bytes
void SyncScenePicture(SaveSync& s, ScenePicture& p);      // 44 bytes
void SyncMaskedPicture(SaveSync& s, MaskedPicture& m);    // 36 bytes
// A marker's head: shown, ring, x and y (16 bytes); reading stops its move.
void SyncPointMarkerHead(SaveSync& s, PointMarker& m);
// The weather with its particles; the four clip-block pointers are zeros
// and the clip size is read as it was (the load frees and reloads the clip
// by its name).
void SyncWeatherState(SaveSync& s, WeatherState& w);  // 9,312 bytes
// The full-screen effect; its kind and count are written from and read
// into `kind` and `count`, where the engine keeps them.
void SyncScreenEffectState(SaveSync& s, ScreenEffectState& e, int32_t& kind, int32_t& count);  // 1,060 bytes
void SyncScreenTintState(SaveSync& s, ScreenTintState& t);                                      // 28 bytes
// The selection map's record; its two mask pointers are zeros (the load
// loads the map again by its name).
void SyncSelectMap(SaveSync& s, SelectMap& m);  // 1,476 bytes
