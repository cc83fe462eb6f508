// Cell animations of the scene layers: reading ".anm" files, loading and
// releasing their pictures in the layer's slots, and stepping their tracks
// once per tick.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scene/layer_records.h"

// An ".anm" file: the 13-byte picture name, then 100 tracks of a loop flag
// and 100 frames of image number, duration and cross-fade percent.
constexpr size_t kAnimationFileSize = kAnimationNameSize + kAnimationTrackCount * sizeof(AnimationTrack);

// Reads the bytes of an ".anm" file into the name, the tracks and the
// tracks' frame counts of `animation` (nothing else is touched). A short
// file reads as zeros from where it ends; a longer one is refused (0) and
// leaves the record as it was. The name is always terminated.
int ReadLayerAnimationFile(const uint8_t* data, size_t size, LayerAnimation* animation);

// Reads the file (a member of `archiveName`, or a loose file when it is
// null or empty) into layerAnimations[layer] and loads its pictures.
int LoadLayerAnimationFile(const char* fileName, const char* archiveName, int32_t layer);
// Loads picture e + 1 of the animation's picture file into slot base + e
// with its ImageInfo; at most 100 pictures are used.
int LoadLayerAnimationImages(int32_t layer);
// Releases the animation's picture slots; without `keep` also clears the
// layer's LayerAnimation.
void UnloadLayerAnimation(int32_t layer, int32_t keep);
// How many pictures of the layer's animation file its slots hold (0..100).
int32_t LayerAnimationPictureCount(int32_t layer);

// The slot of cell `cell` of the layer's animation, or -1 when the cell is
// 0 (no cell) or outside the pictures that were loaded.
int32_t AnimationCellSlot(int32_t layer, int32_t cell);
// The loaded cell a track of the layer shows now (its current frame's,
// while the track runs or has finished), or -1.
int32_t ShownAnimationCell(int32_t layer, int32_t track);

// Advances the running tracks of layers `firstLayer`..6; returns the mask
// of layers (1 << layer) whose picture changed.
int32_t StepLayerAnimations(int32_t firstLayer);
// The frame a track shows `elapsedMs` into its pass, at most one frame past
// the current one; -1 when the pass has ended. `blend` receives the fade-in
// of that frame's cell.
int32_t FindAnimationFrame(int32_t track, int32_t layer, uint32_t elapsedMs, double* blend);
// Any track of any layer is waited for by the script.
bool IsAnyLayerAnimationActive();
