/*
 * Describes the larger saved records field by field, each in one function that both saves and
 * loads through the SaveSync cursor. The order of the calls is the file format; padding and
 * pointers are written as zeros, so no memory address reaches the file. Most functions note the
 * cursor's start and check at the end that exactly the record's size went by. That check catches a
 * missing or extra field, but not two fields of equal size that changed places.
 */
#include "save/slot_save_records.h"

#include "scene/layer_motion.h"
#include "scene/overlays.h"
#include "scene/point_markers.h"
#include "scene/screen_effects.h"
#include "scene/weather.h"
#include "screens/selection_map.h"
#include "scene/layer_records.h"
#include "script/text_instructions.h"
#include "text/message_state.h"

namespace {

void SyncRect(SaveSync& s, Rect32& r) {
  s.I32(r.left);
  s.I32(r.top);
  s.I32(r.right);
  s.I32(r.bottom);
}

void SyncImageInfo(SaveSync& s, ImageInfo& info) {
  s.U32(info.width);
  s.U32(info.height);
  s.I32(info.offsetX);
  s.I32(info.offsetY);
  s.U32(info.colorKeyed);
  s.U32(info.packedSize);
}

// A name field kept as it is, its last byte a terminator once read.
template <size_t N>
void SyncNameField(SaveSync& s, char (&name)[N]) {
  // All N bytes are saved, including whatever follows the terminator. Forcing the last byte after
  // a read keeps a damaged name from running past its field.
  s.Bytes(name, N);
  if (!s.Writing()) name[N - 1] = '\0';
}

// A 32-bit pointer of the record's layout: zeros out, nothing in.
void SyncPointerField(SaveSync& s, uint32_t& field) {
  s.Zeros(4);
  // Done in both directions, so saving clears the field in the record too.
  field = 0;
}

}  // namespace

// Here and in the other functions that check against sizeof, the struct must match the file layout
// exactly. Pointers are declared as 32-bit fields for this, so the size does not depend on the
// platform's pointer width. A member added to the struct without a line here makes the final check
// fail.
void SyncInsetPanel(SaveSync& s, InsetPanel& p) {
  const size_t start = s.Position();
  s.I32(p.shown);
  s.U32(p.partMask);
  SyncRect(s, p.full);
  SyncRect(s, p.src);
  SyncRect(s, p.dst);
  SyncNameField(s, p.name);
  SyncImageInfo(s, p.info);
  SyncPointerField(s, p.maskRaw);
  SyncPointerField(s, p.mask);
  for (int32_t* field : {&p.panning, &p.panFromX, &p.panFromY, &p.panDx, &p.panDy}) s.I32(*field);
  s.U32(p.panDuration);
  s.U32(p.panStart);
  for (int32_t* field : {&p.moving, &p.moveFromX, &p.moveFromY, &p.moveDx, &p.moveDy}) s.I32(*field);
  s.U32(p.moveDuration);
  s.U32(p.moveStart);
  s.I32(p.easing);
  s.I32(p.fadeAction);
  s.U32(p.fadeDuration);
  s.Expect(start + sizeof(InsetPanel));
}

// The fields besides the name take 16 + 8 + 24 + 8 = 56 bytes, leaving 20 of the 76 for the name.
void SyncOverlayPicture(SaveSync& s, OverlayPicture& o) {
  const size_t start = s.Position();
  SyncNameField(s, o.name);
  for (int32_t* field : {&o.x, &o.y, &o.width, &o.height}) s.I32(*field);
  SyncPointerField(s, o.maskRaw);
  SyncPointerField(s, o.mask);
  for (int32_t* field : {&o.loaded, &o.moving, &o.fromX, &o.fromY, &o.toX, &o.toY}) s.I32(*field);
  s.U32(o.duration);
  s.U32(o.startTime);
  s.Expect(start + sizeof(OverlayPicture));
}

void SyncScenePicture(SaveSync& s, ScenePicture& p) {
  const size_t start = s.Position();
  for (int32_t* field : {&p.shown, &p.width, &p.height, &p.x, &p.y}) s.I32(*field);
  SyncPointerField(s, p.maskRaw);
  SyncPointerField(s, p.mask);
  SyncNameField(s, p.name);
  s.Expect(start + sizeof(ScenePicture));
}

void SyncMaskedPicture(SaveSync& s, MaskedPicture& m) {
  const size_t start = s.Position();
  s.I32(m.shown);
  s.I32(m.depth);
  SyncPointerField(s, m.maskRaw);
  SyncPointerField(s, m.mask);
  SyncNameField(s, m.name);
  s.Expect(start + sizeof(MaskedPicture));
}

// Has no end check of its own; the size of the marker block in the body's table covers it.
void SyncPointMarkerHead(SaveSync& s, PointMarker& m) {
  for (int32_t* field : {&m.shown, &m.ring, &m.x, &m.y}) s.I32(*field);
  // The file does not hold a marker's move, so any move in progress before the load is cancelled
  // rather than carried on from the loaded position.
  if (!s.Writing()) m.move.active = 0, m.move.value = m.move.total = 0;
}

void SyncMessageState(SaveSync& s, MessageState& m) {
  size_t start = s.Position();
  // These 32 fields take 128 bytes, so voiceSyncStart sits at offset 128 of the record, which is
  // 257 + 128 = 385 in the body.
  for (int32_t* field : {&m.sceneNumber, &m.skipOverChoice, &m.skipMode, &m.readSkipMode, &m.readSkipSuspended,
                         &m.messageActive, &m.windowHidden, &m.clickWait, &m.hasSpeakerName, &m.messageWasRead,
                         &m.finishTyping, &m.typingDone, &m.windowDirty, &m.waitForClick, &m.noVisibleText,
                         &m.textFadeOut, &m.textFadeQueued, &m.textFadeStarted, &m.fadeRequested,
                         &m.endsWithLineBreak, &m.useSpecialFont, &m.lastLineBytes, &m.lastLineIndex,
                         &m.sizePercent, &m.windowStyle, &m.messageKind, &m.revealedBytes, &m.nameColour,
                         &m.textColour, &m.messageNumber, &m.voiceSync, &m.voiceSyncLength}) {
    s.I32(*field);
  }
  s.U32(m.voiceSyncStart);
  s.I32(m.showAll);
  s.I32Array(m.lineAlign);
  s.I32Array(m.lineBytes);
  s.I32(m.rubyCount);
  // All entries are saved, not just the first rubyCount, because the fields after them need fixed
  // offsets.
  for (RubyEntry& ruby : m.ruby) {
    s.I32(ruby.start);
    s.I32(ruby.readingChars);
    s.I32(ruby.baseBytes);
    s.Bytes(ruby.reading, sizeof ruby.reading);
  }
  s.Bytes(m.charColour, sizeof m.charColour);
  s.I32(m.motionTriggerPos);
  s.I32(m.glossarySpanCount);
  s.I32Array(m.charWait);
  s.Bytes(m.charEffect, sizeof m.charEffect);
  for (uint32_t& v : m.charLayout) s.U32(v);
  for (int16_t& v : m.charGlossary) s.I16(v);
  s.Bytes(m.speakerName, sizeof m.speakerName);
  s.Bytes(m.text, sizeof m.text);
  s.Expect(start + 15388);
}

void SyncChoiceBlock(SaveSync& s, ChoiceBlock& c) {
  size_t start = s.Position();
  s.I32(c.active);
  s.I32(c.panelRedraw);
  s.I32(c.windowRedraw);
  s.I32(c.rowCount);
  s.I32(c.shownRows);
  // Unused rows are saved too, so the size does not depend on rowCount.
  for (ChoiceRow& row : c.rows) {
    s.I32(row.shown);
    s.U8(row.actionKind);
    s.U8(row.varOperation);
    // Padding up to a 4-byte boundary: shown and the two byte fields end at 6 within the row, so
    // hovered starts at 8. The two zeros after optionId do the same, moving varTarget from 18 to
    // 20.
    s.Zeros(2);
    s.I32(row.hovered);
    s.U32(row.jumpOffset);
    s.U16(row.optionId);
    s.Zeros(2);
    s.I32(row.varTarget);
    s.U16(row.varValue);
    s.Bytes(row.text, sizeof row.text);
    s.Bytes(row.scriptName, sizeof row.scriptName);
  }
  s.Expect(start + 6580);
}

// The size is a literal, as the record's mask pointers are not 32-bit placeholders handled by
// SyncPointerField. They are zeros in the file and this function never touches them in the record,
// so a load has to deal with the masks separately.
void SyncLayerRecord(SaveSync& s, LayerRecord& l) {
  size_t start = s.Position();
  s.I32(l.pending);
  s.I32(l.visible);
  s.I32(l.animated);
  s.I32(l.additive);
  s.U32(l.partMask);
  SyncRect(s, l.src);
  SyncRect(s, l.dst);
  s.Zeros(8);  // the two mask pointers
  s.U32(l.fillColour);
  s.Bytes(l.imageName, sizeof l.imageName);
  s.I32(l.effect);
  s.I32(l.filterIndex);
  s.I32(l.filterStrength);
  s.I32(l.moveEndAction);
  s.I32(l.moveActive);
  s.I32(l.shake);
  s.I32(l.moveKind);
  s.I16(l.moveDx);
  s.I16(l.moveDy);
  SyncRect(s, l.moveFrom);
  s.U32(l.moveDuration);
  s.U32(l.moveFadeDuration);
  s.U32(l.moveDelay);
  // Aligns the doubles to 8 bytes: the fields so far end at 140, and scaleX starts at 144.
  s.Zeros(4);
  s.F64(l.scaleX);
  s.F64(l.scaleY);
  s.F64(l.angle);
  s.I32(l.zoomed);
  s.I32(l.zoomEndAction);
  s.I32(l.zoomDirty);
  s.I32(l.zoomVisible);
  SyncRect(s, l.zoomSrc);
  SyncRect(s, l.zoomDst);
  s.Zeros(8);  // the zoomed copy's two mask pointers
  s.F64(l.pivotX);
  s.F64(l.pivotY);
  s.F64(l.rotOffsetX);
  s.F64(l.rotOffsetY);
  s.I32(l.zoomActive);
  // Padding again: zoomActive ends at 260 and zoomFromX, a double, starts at 264.
  s.Zeros(4);
  s.F64(l.zoomFromX);
  s.F64(l.zoomToX);
  s.F64(l.zoomFromY);
  s.F64(l.zoomToY);
  s.I32(l.centreFromX);
  s.I32(l.centreFromY);
  s.U32(l.zoomDuration);
  s.U32(l.zoomFadeDuration);
  s.U32(l.zoomDelay);
  s.I32(l.rotateForward);
  s.F64(l.angleFrom);
  s.F64(l.angleDelta);
  s.Expect(start + 336);
}

void SyncLayerAnimation(SaveSync& s, LayerAnimation& a) {
  size_t start = s.Position();
  s.Bytes(a.name, sizeof a.name);
  s.Zeros(3);
  // Within a track each array is saved whole before the next, so one frame's image, duration and
  // crossfade are not side by side in the file.
  for (AnimationTrack& track : a.tracks) {
    s.I32(track.loop);
    s.I32Array(track.image);
    for (uint32_t& ms : track.durationMs) s.U32(ms);
    s.I32Array(track.crossfadePercent);
  }
  s.I32(a.forceRedraw);
  s.I32(a.x);
  s.I32(a.y);
  for (ImageInfo& info : a.images) SyncImageInfo(s, info);
  // Puts the states on an 8-byte boundary, which their blend value needs. Each state takes 40
  // bytes, a multiple of 8, so no padding is needed between them.
  s.Zeros(4);
  for (AnimationTrackState& state : a.states) {
    s.I32(state.frameCount);
    s.I32(state.currentFrame);
    s.F64(state.blend);
    s.I32(state.restarted);
    s.I32(state.active);
    s.I32(state.awaited);
    s.I32(state.stopRequest);
    s.I32(state.finished);
    s.U32(state.startTime);
  }
  s.Expect(start + 126832);
}

void SyncTrackClock(SaveSync& s, LayerTrackClock& clock, int32_t& running, int32_t& wait, uint32_t now) {
  size_t start = s.Position();
  s.I32(clock.easing);
  s.I32(clock.pausePending);
  s.I32(running);
  s.I32(wait);
  s.U32(clock.pauseLength);
  // Unsigned subtraction stays right when the clock wraps: a start of 4294967000 and a `now` of
  // 200 give 496. When reading, this value is just a placeholder that the next line overwrites.
  uint32_t elapsed = now - clock.startTime;
  s.U32(elapsed);
  // Keeps the elapsed time across the load: 496 saved and a `now` of 10000 give a start of 9504.
  // If `now` is smaller than the elapsed time, the start wraps, and later subtractions still come
  // out right.
  if (!s.Writing()) clock.startTime = now - elapsed;
  s.Expect(start + 24);
}

void SyncWeatherState(SaveSync& s, WeatherState& w) {
  const size_t start = s.Position();
  for (int32_t* field : {&w.on, &w.type, &w.level, &w.burst}) s.I32(*field);
  for (uint32_t& spawn : w.lastSpawn) s.U32(spawn);
  for (int32_t* field : {&w.clipWidth, &w.clipHeight, &w.clipStride}) s.I32(*field);
  // With the 16 bytes of flags, 12 of spawn times and 12 of clip size before them, these 16 bytes
  // put the clip name at offset 56, where kSavedWeatherClipNameOffset expects it.
  for (uint32_t* field : {&w.clipRaw, &w.clipBits, &w.zoomClipRaw, &w.zoomClipBits}) SyncPointerField(s, *field);
  SyncNameField(s, w.clipName);
  s.Zeros(sizeof w.reserved);
  // Every particle slot is saved, active or not, at 11 fields or 44 bytes each.
  for (auto& depth : w.particles) {
    for (WeatherParticle& p : depth) {
      for (int32_t* field : {&p.kind, &p.frame, &p.active, &p.phase, &p.variant, &p.travel, &p.x, &p.y, &p.fromX,
                             &p.fromY, &p.reserved}) {
        s.I32(*field);
      }
    }
  }
  s.Expect(start + sizeof(WeatherState));
}

void SyncScreenEffectState(SaveSync& s, ScreenEffectState& e, int32_t& kind, int32_t& count) {
  const size_t start = s.Position();
  s.I32(kind);
  s.I32(count);
  // The record's own copies are cleared in both directions, leaving the caller's `kind` and
  // `count` as the sole holders. They must not refer to these two fields, or the values just read
  // would be lost.
  e.kind = e.count = 0;
  for (int32_t* field : {&e.phase, &e.p1, &e.p2, &e.p3, &e.p4, &e.p5, &e.amplitude}) s.I32(*field);
  // Nine fields of 4 bytes come before the pattern, which fills the remaining 1,024 of the 1,060
  // bytes.
  s.I32Array(e.pattern);
  s.Expect(start + sizeof(ScreenEffectState));
}

void SyncScreenTintState(SaveSync& s, ScreenTintState& t) {
  const size_t start = s.Position();
  s.I32(t.on);
  s.I32(t.additive);
  s.U8(t.peakAlpha);
  // Three bytes that follow the single alpha byte and bring the next field back to a 4-byte
  // boundary.
  s.Zeros(sizeof t.reserved0);
  for (int32_t* field : {&t.reserved1, &t.alpha, &t.cycle}) s.I32(*field);
  s.U32(t.colour);
  s.Expect(start + sizeof(ScreenTintState));
}

void SyncSelectMap(SaveSync& s, SelectMap& m) {
  const size_t start = s.Position();
  s.I32(m.loaded);
  SyncNameField(s, m.fileName);
  s.I16(m.chosenId);
  s.I16(m.focusId);
  s.Zeros(sizeof m.reserved);
  s.U32(m.value);
  for (int32_t* field : {&m.maskWidth, &m.maskHeight, &m.focusColumn, &m.focusRow}) s.I32(*field);
  for (uint32_t& variable : m.variables) s.U32(variable);
  for (uint32_t& pointer : m.maskPointers) SyncPointerField(s, pointer);
  // The cells are copied as raw bytes with no check of their values here.
  s.Bytes(m.grid.cells, sizeof m.grid.cells);
  s.Expect(start + sizeof(SelectMap));
}
