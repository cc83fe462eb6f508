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

void SyncMessageState(SaveSync& s, MessageState& m);        // 15,388 bytes
void SyncChoiceBlock(SaveSync& s, ChoiceBlock& c);          // 6,580 bytes
void SyncLayerRecord(SaveSync& s, LayerRecord& l);          // 336 bytes
void SyncLayerAnimation(SaveSync& s, LayerAnimation& a);    // 126,832 bytes
// easing, pausePending, running, wait, pauseLength, then now - startTime
// (24 bytes); reading turns the elapsed time back into a start time.
void SyncTrackClock(SaveSync& s, LayerTrackClock& clock, int32_t& running, int32_t& wait, uint32_t now);
