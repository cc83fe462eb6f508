// Moves, shakes and zooms of the layers on their shared clocks, and the
// hurrying and cutting of the tracks.
#include "scene/layer_motion.h"

#include <gtest/gtest.h>

#include <utility>

#include "core/screen_mode_flags.h"
#include "platform/random.h"
#include "scene/layer_records.h"
#include "sound/voices.h"
#include "tests/sound/sound_stand_in.h"
#include "tests/support/test_support.h"

namespace {

constexpr Rect32 kSpriteRect{100, 200, 300, 400};

// A visible sprite layer armed to slide by (dx, dy) over `duration` ms, and
// the move clock started now.
void ArmMove(testing_support::ManualClock& clock, int32_t layer, int16_t dx, int16_t dy, uint32_t duration,
             int32_t easing = 0) {
  LayerRecord& r = layers[layer];
  r.visible = 1;
  r.dst = kSpriteRect;
  // Positions are worked out from this start and the share of the time elapsed, not added up tick
  // by tick, so rounding cannot pile up.
  r.moveFrom = r.dst;
  r.moveDx = dx;
  r.moveDy = dy;
  r.moveDuration = duration;
  r.moveActive = 1;
  // The easing, the start time and the wait flag are shared by the moving layers; the offset,
  // duration and active mark belong to the layer.
  MoveTrackClock.easing = easing;
  MoveTrackClock.startTime = clock.Now();
  gScreenModeFlags.LayerMotionWait = 1;
}

TEST(LayerMoves, EasingHalfWay) {
  // At half the time, easing 1 gives 1 - 0.5² = 0.75 and easing 2 gives 0.5² = 0.25 of the way. A
  // code without a curve of its own, such as 7, moves evenly like 0.
  const struct {
    int32_t easing;
    int32_t moved;
  } rows[] = {{1, 75}, {2, 25}, {0, 50}, {7, 50}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.easing);
    testing_support::ManualClock clock;
    ArmMove(clock, 3, 100, -100, 1000, row.easing);
    clock.Advance(500);
    EXPECT_EQ(StepLayerMoves(), 1);
    EXPECT_EQ(layers[3].dst.left, kSpriteRect.left + row.moved);
    EXPECT_EQ(layers[3].dst.right, kSpriteRect.right + row.moved);
    // The vertical offset is negative, so the same share is subtracted here.
    EXPECT_EQ(layers[3].dst.top, kSpriteRect.top - row.moved);
    EXPECT_EQ(gScreenModeFlags.LayerMotionWait, 1);
  }
}

TEST(LayerMoves, TheVoiceOfASpeakingSpriteFollowsItsMove) {
  sound_testing::SoundStandIn sound;
  sound.PlayVoice(VoiceChannelFor(gVoiceBankState.currentBank, 0, 0));
  VoicePlayState& v = gVoicePlayStates[0];
  v.panFound = 1;
  // Ties the playing voice to layer 3, the one that is armed below.
  v.panLayer = 3;
  v.panOffset = 0;
  testing_support::ManualClock clock;
  ArmMove(clock, 3, 100, 0, 1000);
  // 200 wide: the pan is (left - 0) / (100 + 640) of the full side.
  for (const auto& [ms, pan] : {std::pair{500u, 202}, std::pair{500u, 270}}) {
    clock.Advance(ms);
    StepLayerMoves();
    EXPECT_EQ(SoundSlotChannel(kVoiceFirstSlot)->pan, pan) << layers[3].dst.left;
  }
}

TEST(LayerMoves, BackgroundSlidesItsViewAndTheEndActionHides) {
  // Zero and positive end actions leave the background in place. Negative ones hide it and clear
  // its image name, with -1 setting a black fill and -2 or lower a white one.
  const struct {
    int32_t endAction;
    int32_t visible;
    uint32_t fill;
  } rows[] = {{0, 1, 0x123456}, {1, 1, 0x123456}, {-1, 0, 0}, {-2, 0, 0xFFFFFF}, {-5, 0, 0xFFFFFF}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.endAction);
    testing_support::ManualClock clock;
    LayerRecord& bg = layers[0];
    bg = {};
    bg.src = {0, 0, 1280, 720};
    bg.fillColour = 0x123456;
    std::snprintf(bg.imageName, sizeof bg.imageName, "bg");
    ArmMove(clock, 0, 40, 20, 100);
    // ArmMove put the sprite rectangle into moveFrom. The background moves its source view instead
    // of its destination, so both the view and the start of the move are set to the full screen
    // again.
    bg.src = bg.moveFrom = Rect32{0, 0, 1280, 720};
    bg.moveEndAction = row.endAction;
    clock.Advance(50);
    StepLayerMoves();
    EXPECT_EQ(bg.src.left, 20);
    clock.Advance(50);
    // The end action takes effect in the same step that brings the view to its final place, and
    // that step also releases the wait.
    StepLayerMoves();
    EXPECT_EQ(bg.src.left, 40);
    EXPECT_EQ(bg.src.bottom, 740);
    EXPECT_EQ(bg.visible, row.visible);
    EXPECT_EQ(bg.fillColour, row.fill);
    EXPECT_EQ(bg.imageName[0] == '\0', row.visible == 0);
    EXPECT_EQ(bg.moveActive, 0);
    EXPECT_EQ(gScreenModeFlags.LayerMotionWait, 0);
  }
}

TEST(LayerMoves, ShakeStaysInItsBoundsAndEndsWhereItBegan) {
  testing_support::ManualClock clock;
  // A fixed seed makes the random offsets the same on each run.
  platform::SeedRandom(7);
  ArmMove(clock, 2, 10, 0, 1000);
  // With shake set, moveDx is no longer a distance but the full width of the swing, so 10 allows
  // offsets from -5 to 5.
  layers[2].shake = 1;
  bool moved = false;
  for (int i = 0; i < 60; ++i) {
    clock.Advance(15);
    StepLayerMoves();
    const int32_t d = layers[2].dst.left - kSpriteRect.left;
    ASSERT_GE(d, -5);
    ASSERT_LE(d, 5);
    ASSERT_EQ(layers[2].dst.right - kSpriteRect.right, d);
    ASSERT_EQ(layers[2].dst.top, kSpriteRect.top);  // no amplitude: y stays
    // Guards against a pass without any shaking, since an offset of 0 would meet the bounds as
    // well.
    moved = moved || d != 0;
  }
  EXPECT_TRUE(moved);
  // The loop ended at 900 ms; this goes past the duration of 1000, after which the layer has to be
  // back on its exact starting rectangle.
  clock.Advance(1000);
  StepLayerMoves();
  EXPECT_EQ(layers[2].dst.left, kSpriteRect.left);
  EXPECT_EQ(layers[2].dst.bottom, kSpriteRect.bottom);
}

TEST(LayerMoves, NegativeShakeShakesNothing) {
  testing_support::ManualClock clock;
  // A negative swing gives no valid range for a random offset and has to count as none, on either
  // axis.
  ArmMove(clock, 2, -1, -7, 1000);
  layers[2].shake = 1;
  clock.Advance(100);
  StepLayerMoves();
  EXPECT_EQ(layers[2].dst.left, kSpriteRect.left);
  EXPECT_EQ(layers[2].dst.top, kSpriteRect.top);
}

TEST(LayerMoves, StartPauseHoldsThenShowsTheHiddenArmedLayers) {
  testing_support::ManualClock clock;
  ArmMove(clock, 4, 100, 0, 1000);
  layers[4].visible = 0;
  MoveTrackClock.pauseLength = 500;
  MoveTrackClock.pausePending = 1;
  // While the pause is pending, a step returns 0 and leaves the armed layer both hidden and in
  // place.
  clock.Advance(499);
  EXPECT_EQ(StepLayerMoves(), 0);
  EXPECT_EQ(layers[4].visible, 0);
  EXPECT_EQ(layers[4].dst.left, kSpriteRect.left);
  clock.Advance(101);  // 100 ms past the pause
  EXPECT_EQ(StepLayerMoves(), 1);
  EXPECT_EQ(layers[4].visible, 1);
  EXPECT_EQ(MoveTrackClock.pausePending, 0);
  // The move is taken to have begun when the pause ended and not at the step that noticed it. The
  // 100 ms in between count, which puts the layer 10 of its 100 pixels along.
  EXPECT_EQ(MoveTrackClock.startTime, clock.Now() - 100);
  EXPECT_EQ(layers[4].dst.left, kSpriteRect.left + 10);
}

TEST(LayerMoves, HurryModes) {
  // Mode 0 brings the 900 ms down to a third, mode 2 ends the move at the next step and mode 1
  // changes nothing. In the last row kinds is 2, which addresses the zooms, so the move runs its
  // full time.
  const struct {
    int32_t mode;
    int32_t kinds;
    uint32_t endsAtMs;  // after the hurry at 300 ms; 0: at the next step
  } rows[] = {{0, 1, 300}, {2, 1, 0}, {1, 1, 900}, {0, 2, 900}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "mode " << row.mode << " kinds " << row.kinds);
    testing_support::ManualClock clock;
    ArmMove(clock, 1, 90, 0, 900);
    // A length with no pause pending must not push back the end of the move.
    MoveTrackClock.pauseLength = 30;
    clock.Advance(299);
    StepLayerMoves();
    HurryLayerTracks(row.mode, row.kinds);
    if (row.endsAtMs != 0) {
      // Stops 1 ms short of the expected end. For 300 this is 300 - 1 - 299 = 0, so the unsigned
      // difference does not wrap.
      clock.Advance(row.endsAtMs - 1 - 299);
      StepLayerMoves();
      EXPECT_EQ(layers[1].moveActive, 1);
    }
    clock.Advance(1);
    StepLayerMoves();
    EXPECT_EQ(layers[1].moveActive, 0);
    EXPECT_EQ(layers[1].dst.left, kSpriteRect.left + 90);
  }
}

// Kinds 2 limits the call to the zooms: the move of layer 5 and the pause of the move clock stay
// as they are. The zoom of hidden layer 5 is dropped, while visible layer 6 keeps its zoom with a
// duration of 100.
TEST(LayerMoves, HurryMode2DropsTheTracksOfHiddenLayersAndThePause) {
  layers[5].moveActive = layers[5].zoomActive = 1;
  layers[6].visible = layers[6].zoomActive = 1;
  MoveTrackClock.pausePending = ZoomTrackClock.pausePending = 1;
  HurryLayerTracks(2, 2);
  EXPECT_EQ(layers[5].moveActive, 1);
  EXPECT_EQ(layers[5].zoomActive, 0);
  EXPECT_EQ(layers[6].zoomActive, 1);
  EXPECT_EQ(layers[6].zoomDuration, 100u);
  EXPECT_EQ(MoveTrackClock.pausePending, 1);
  EXPECT_EQ(ZoomTrackClock.pausePending, 0);
}

TEST(LayerMotionCut, DecideCutsRunningTracksPastTheirPause) {
  // The two whitelists differ: that of the moves protects them only while a message is active,
  // whereas whitelisted zooms are kept even without one. A move still in its pause cannot be cut
  // either.
  const struct {
    const char* what;
    int32_t moves, moveWhitelist, movePause, zooms, zoomWhitelist, messageActive, cuttable;
  } rows[] = {
      {"moves", 1, 0, 0, 0, 0, 1, 1},
      {"moves in their pause", 1, 0, 1, 0, 0, 0, 0},
      {"whitelisted moves with a message", 1, 1, 0, 0, 0, 1, 0},
      {"whitelisted moves without a message", 1, 1, 0, 0, 0, 0, 1},
      {"zooms", 0, 0, 0, 1, 0, 1, 1},
      {"whitelisted zooms", 0, 0, 0, 1, 1, 0, 0},
      {"nothing runs", 0, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    gScreenModeFlags.LayerMotionWait = row.moves;
    gScreenModeFlags.layerMotionWhitelist = row.moveWhitelist;
    MoveTrackClock.pausePending = row.movePause;
    gScreenModeFlags.CameraWait = row.zooms;
    gScreenModeFlags.cameraWhitelist = row.zoomWhitelist;
    EXPECT_EQ(IsLayerMotionCuttable(row.messageActive), row.cuttable);
  }
}

TEST(LayerMotionCut, AllOrOnlyTheArmedLayers) {
  // Equal values everywhere make it plain which fields a cut has set to zero.
  for (LayerRecord& r : layers) r.moveDuration = r.moveDelay = r.zoomDuration = r.zoomDelay = 500;
  layers[2].moveActive = 1;
  layers[3].zoomActive = 1;
  CutActiveLayerMotion();
  EXPECT_EQ(layers[2].moveDuration + layers[2].moveDelay, 0u);
  // Layer 2 has no active zoom, so its zoom times survive: the active cut looks at each kind of
  // track separately, not at the layer as a whole.
  EXPECT_EQ(layers[2].zoomDuration, 500u);
  EXPECT_EQ(layers[3].zoomDelay, 0u);
  EXPECT_EQ(layers[4].moveDuration, 500u);
  CutAllLayerMotion();
  for (const LayerRecord& r : layers) EXPECT_EQ(r.moveDuration + r.moveDelay + r.zoomDuration + r.zoomDelay, 0u);
}

// A visible layer armed to zoom from (fromX, fromY) to (toX, toY).
void ArmZoom(testing_support::ManualClock& clock, int32_t layer, double fromX, double toX, uint32_t duration) {
  LayerRecord& r = layers[layer];
  r.visible = 1;
  r.src = layer == 0 ? Rect32{0, 0, 1280, 720} : Rect32{0, 0, 200, 100};
  // A sprite gets a place of 200 x 100 on the screen, the size of its source, so scale 1 neither
  // stretches nor shrinks it. The background is described by its source view alone.
  if (layer != 0) r.dst = {100, 100, 300, 200};
  // Both axes receive the same scale, so these tests zoom in proportion.
  r.zoomFromX = r.zoomFromY = fromX;
  r.zoomToX = r.zoomToY = toX;
  r.zoomDuration = duration;
  r.zoomActive = 1;
  ZoomTrackClock.startTime = clock.Now();
  gScreenModeFlags.CameraWait = 1;
}

TEST(LayerZooms, FullTurnAtScaleOneIsNotZoomed) {
  testing_support::ManualClock clock;
  ArmZoom(clock, 2, 1.0, 1.0, 100);
  layers[2].angleDelta = 360;
  layers[2].rotateForward = 1;
  // Set beforehand so that its clearing at the end can be seen.
  layers[2].zoomed = 1;
  clock.Advance(50);
  StepLayerZooms();
  EXPECT_DOUBLE_EQ(layers[2].angle, 180);
  EXPECT_EQ(layers[2].zoomed, 1);
  EXPECT_EQ(layers[2].zoomDirty, 1);
  clock.Advance(50);
  StepLayerZooms();
  EXPECT_DOUBLE_EQ(layers[2].angle, 360);
  // At scale 1 a turn of 360 degrees looks like no turn, so the layer leaves the zoomed state,
  // though its angle stays at 360 and is not brought back to 0.
  EXPECT_EQ(layers[2].zoomed, 0);
  EXPECT_EQ(gScreenModeFlags.CameraWait, 0);
}

TEST(LayerZooms, TrackOfAHiddenLayerIsDropped) {
  testing_support::ManualClock clock;
  ArmZoom(clock, 3, 1.0, 2.0, 100);
  layers[3].visible = 0;
  clock.Advance(10);
  StepLayerZooms();
  EXPECT_EQ(layers[3].zoomActive, 0);
  // The track is dropped before any scale is worked out, so no trace of the zoom remains. As it
  // was the last one running, the wait is released too.
  EXPECT_DOUBLE_EQ(layers[3].scaleX, 0.0);
  EXPECT_EQ(gScreenModeFlags.CameraWait, 0);
}

TEST(LayerZooms, BackgroundCentreTravelsEvenlyInZoomedSpace) {
  // Half the way is 180 pixels, multiplied by final over current zoom. From 0 to 2 the current
  // zoom is 1, so 640 + 180 x 2 = 1000; with equal zooms the factor is 1, giving 820. From -1 to 1
  // the current zoom is 0, and the factor is left out rather than divided by it.
  const struct {
    const char* what;
    double fromX, toX;
    int32_t centreX;  // half-way from 640 to 1000
  } rows[] = {
      {"scaled by final over current zoom", 0.0, 2.0, 1000},
      {"no change of zoom", 2.0, 2.0, 820},
      {"a zero scale travels unscaled", -1.0, 1.0, 820},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    testing_support::ManualClock clock;
    ArmZoom(clock, 0, row.fromX, row.toX, 1000);
    layers[0].centreFromX = 640;
    layers[0].centreFromY = 360;
    BackgroundZoomCentreTarget = {1000, 360};
    clock.Advance(500);
    StepLayerZooms();
    EXPECT_EQ(BackgroundZoomCentre.x, row.centreX);
    EXPECT_EQ(BackgroundZoomCentre.y, 360);
    clock.Advance(500);
    StepLayerZooms();
    // At the end the final and current zoom are equal, so every row lands exactly on the target.
    EXPECT_EQ(BackgroundZoomCentre.x, 1000);
  }
}

TEST(LayerZoomRects, BackgroundZoomOfZeroShowsNothing) {
  layers[0].src = {0, 0, 1280, 720};
  layers[0].zoomVisible = 1;
  // A zero on one axis is enough to hide the background; the test sets the flag to 1 first so that
  // the change shows.
  ComputeBackgroundZoomRect(0.0, 1.0, 640, 360);
  EXPECT_EQ(layers[0].zoomVisible, 0);
  ComputeBackgroundZoomRect(2.0, 2.0, 640, 360);
  EXPECT_EQ(layers[0].zoomVisible, 1);
  // Twice the size shows half the view, 640 x 360, about (640, 360): 640 - 320 = 320 on the left
  // and 360 + 180 = 540 at the bottom.
  const Rect32 half{320, 180, 960, 540};
  EXPECT_EQ(layers[0].zoomSrc.left, half.left);
  EXPECT_EQ(layers[0].zoomSrc.bottom, half.bottom);
}

TEST(LayerZoomRects, SpriteZoomsAboutItsCentreAndIsCutAtTheScreenEdge) {
  LayerRecord& r = layers[1];
  r.src = {0, 0, 200, 100};
  r.dst = {100, 100, 300, 200};
  // The first argument counts sprites, not layers: sprite 0 is layers[1].
  ComputeLayerZoomRect(0, 2.0, 2.0, 0.0);
  EXPECT_EQ(r.zoomVisible, 1);
  EXPECT_EQ(r.zoomDst.left, 0);  // 100 + 100 - 200
  EXPECT_EQ(r.zoomDst.right, 400);
  EXPECT_EQ(r.zoomDst.top, 100);
  EXPECT_EQ(r.zoomSrc.left, 0);

  r.dst = {0, 100, 200, 200};  // the zoomed picture starts at -100
  // The 400 wide picture would span -100 to 300. The 100 cut off are a quarter of it, so the
  // source loses a quarter of its 200 columns too and the scale of what remains is unchanged.
  ComputeLayerZoomRect(0, 2.0, 2.0, 0.0);
  EXPECT_EQ(r.zoomDst.left, 0);
  EXPECT_EQ(r.zoomDst.right, 300);
  EXPECT_EQ(r.zoomSrc.left, 50);  // a quarter of the picture is cut
  EXPECT_EQ(r.zoomSrc.right, 200);

  r.dst = {-900, 100, -700, 200};
  // Doubled about x = -800, it spans -1000 to -600 and lies wholly off the screen.
  ComputeLayerZoomRect(0, 2.0, 2.0, 0.0);
  EXPECT_EQ(r.zoomVisible, 0);

  // In this mode the sprite grows about a shared point instead of its own centre, so its distance
  // from that point is scaled along with its size.
  SpriteZoomMode = 1;
  SpriteZoomCentre = {640, 360};
  r.dst = {540, 260, 740, 360};
  ComputeLayerZoomRect(0, 2.0, 2.0, 0.0);
  EXPECT_EQ(r.zoomDst.left, 440);  // 100 left of the centre becomes 200
  EXPECT_EQ(r.zoomDst.top, 160);
}

TEST(LayerZoomRects, QuarterTurnSwapsTheBoxAndKeepsThePivot) {
  LayerRecord& r = layers[1];
  r.src = {0, 0, 200, 100};
  r.dst = {400, 300, 600, 400};
  // The picture of 200 x 100 has its centre at (500, 350); on its side it needs a box of 100 x 200
  // about that point. The offset is half the turned box, (50, 100), while the pivot stays half the
  // unturned picture, (100, 50).
  ComputeLayerZoomRect(0, 1.0, 1.0, 90.0);
  EXPECT_EQ(r.zoomVisible, 1);
  EXPECT_EQ(r.zoomDst.left, 450);
  EXPECT_EQ(r.zoomDst.right, 550);
  EXPECT_EQ(r.zoomDst.top, 250);
  EXPECT_EQ(r.zoomDst.bottom, 450);
  EXPECT_DOUBLE_EQ(r.rotOffsetX, 50);
  EXPECT_DOUBLE_EQ(r.rotOffsetY, 100);
  EXPECT_DOUBLE_EQ(r.pivotX, 100);
  EXPECT_DOUBLE_EQ(r.pivotY, 50);
}

}  // namespace
