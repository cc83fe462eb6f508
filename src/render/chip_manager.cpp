/*
 * Runs one full-screen effect at a time on the chips held in gChipManager. StartChipTransition
 * captures both screens and marks the effect as running; RenderChipFrame then advances the timers
 * and redraws the whole target on each call, until the effect is finished and no dialog holds it,
 * when it exchanges the screen slots and frees the chips. The drawing functions each lock the
 * target for their own duration, so they are called one after another and skip tiles that are
 * null.
 */
#include "render/chip_manager.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/screen_mode_flags.h"
#include "core/shell_globals.h"
#include "core/surface_roles.h"
#include "platform/soft_surface.h"
#include "render/pixel_format.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"
#include "render/transition_state.h"
#include "render/yes_no_overlay.h"

ChipManager* gChipManager = nullptr;

namespace {

constexpr int32_t kSide = kChipTextureSide;
constexpr int32_t kCellsPerSide = 4;
// 64 pixels, a quarter of a tile; the 0.25 steps of the texture coordinates in ShatterTriangle
// depend on this.
constexpr int32_t kCell = kSide / kCellsPerSide;
constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kScreenHeight = 720;

uint32_t AlphaByte(float alpha) {
  // Written as a negated test so that NaN also gives 0. Inside the range the result is rounded:
  // 0.5 gives 128.
  if (!(alpha > 0.0f)) return 0;
  if (alpha >= 1.0f) return 255;
  return static_cast<uint32_t>(alpha * 255.0f + 0.5f);
}

// The target locked for one drawing, with its pixel format.
struct LockedTarget {
  platform::SoftSurface* surface = nullptr;
  uint8_t* pixels = nullptr;
  int32_t pitch = 0;
  PixelFormatInfo pf{};
  explicit LockedTarget(platform::SoftSurface* s) : surface(s) {
    if (!s) return;
    // Stays null when the lock fails, so callers test pixels before they draw.
    pixels = platform::LockSoftSurface(s, &pitch);
    ReadPixelFormat(s, &pf);
  }
  // Unlocks on every way out of the drawing function, and only if the lock succeeded.
  ~LockedTarget() {
    if (pixels) platform::UnlockSoftSurface(surface);
  }
};

}  // namespace

void InitChipManager(ChipManager* manager) {
  if (!manager) return;
  for (auto& chip : manager->chips) chip.reset();
  manager->effectFinished = 0;
  manager->effectType = 0;
  manager->effectState = 0;
  manager->effectTimer = Tween{};
  manager->overlayDirection = 0;
  manager->overlayFade = Tween{};
}

void DestroyChipManager(ChipManager* manager) {
  if (!manager) return;
  // ReleaseYesNoChips takes no manager, so the one being destroyed stands in as the global for the
  // call and the former value is put back afterwards.
  ChipManager* saved = gChipManager;
  gChipManager = manager;
  ReleaseYesNoChips();
  gChipManager = saved;
  for (auto& chip : manager->chips) chip.reset();
}

void CreateEngineChipManager() {
  // Frees an existing manager first, so a repeated call does not leak it. If the allocation fails
  // the pointer stays null, which the slot and frame functions accept.
  FreeEngineChipManager();
  gChipManager = new (std::nothrow) ChipManager;
  InitChipManager(gChipManager);
}

void FreeEngineChipManager() {
  if (!gChipManager) return;
  DestroyChipManager(gChipManager);
  delete gChipManager;
  // Must come last, since DestroyChipManager puts the old pointer back into the global.
  gChipManager = nullptr;
}

int32_t IsChipModeOn() { return gChipManager && gChipManager->effectState != 0 ? 1 : 0; }

Chip* ChipInSlot(int32_t slot) {
  if (!gChipManager || slot < 0 || slot >= kChipSlotCount) return nullptr;
  return gChipManager->chips[slot].get();
}

Chip* NewChipInSlot(int32_t slot) {
  if (!gChipManager || slot < 0 || slot >= kChipSlotCount) return nullptr;
  // Frees the slot's former chip, so a pointer taken earlier from ChipInSlot is no longer valid.
  gChipManager->chips[slot].reset(new (std::nothrow) Chip);
  return gChipManager->chips[slot].get();
}

void FreeChipSlot(int32_t slot) {
  if (!gChipManager || slot < 0 || slot >= kChipSlotCount) return;
  gChipManager->chips[slot].reset();
}

void StartChipTransition(int32_t type, uint32_t duration, platform::SoftSurface* outgoing,
                         platform::SoftSurface* incoming, int32_t bitDepth) {
  ChipManager* m = gChipManager;
  // A start during a running effect is ignored, which leaves that effect's chips and timer
  // untouched.
  if (!m || m->effectState != 0) return;
  m->effectType = type;
  m->effectFinished = 0;
  m->effectTimer = Tween{};
  m->effectTimer.total = duration;
  m->effectTimer.started = 1;
  // With a duration of 0 the timer is never advanced; RenderChipFrame's comparison of value with
  // total ends the effect instead.
  m->effectTimer.active = duration != 0 ? 1 : 0;
  m->effectState = 2;
  // The pixels are copied into textures, so later drawing on the surfaces does not change the
  // effect. A failed capture leaves its chip in the slot, and the draw loops pass over what is
  // missing.
  if (Chip* chip = NewChipInSlot(kOutgoingChipSlot)) CreateChipFromSurface(chip, outgoing, bitDepth);
  if (Chip* chip = NewChipInSlot(kIncomingChipSlot)) CreateChipFromSurface(chip, incoming, bitDepth);
}

platform::SoftSurface* ChipTarget() { return SlotSurface(ExclusiveMode ? BackBufferSlot : FrameTextureSlot); }

void RenderChipFrame(uint32_t elapsedMs) {
  ChipManager* m = gChipManager;
  if (!m) return;
  // After a stall of 500 ms the effect moves on by just 90 ms instead of jumping ahead.
  const uint32_t step = std::min(elapsedMs, kChipStepClampMs);
  if (m->overlayFade.active) AdvanceTween(&m->overlayFade, step);
  if (m->effectTimer.active) AdvanceTween(&m->effectTimer, step);
  // An effect of no duration ends in its first frame.
  if (m->effectState != 0 && m->effectTimer.value >= m->effectTimer.total) m->effectFinished = 1;
  // The timers have already moved by here. An effect that finishes while the renderer is not
  // initialised keeps effectFinished set, and its exchange waits for a later call.
  if (!gRendererState.Initialised) return;

  platform::SoftSurface* target = ChipTarget();
  FillSurfaceColour(target, 0);
  DrawChip(target, ChipInSlot(kIncomingChipSlot), 0, 0, 1.0f);
  const Tween& timer = m->effectTimer;
  // The shards go over the incoming picture, so this follows DrawChip. Other effect types show the
  // incoming screen alone.
  if (m->effectType == kShatterTransition && timer.total != 0 && timer.value < timer.total)
    DrawShatteredChip(target, ChipInSlot(kOutgoingChipSlot), static_cast<float>(GetTweenProgress(&timer)));
  DrawYesNoOverlay(target);

  if (!m->effectFinished) return;
  gScreenModeFlags.TransitionActive = 0;
  // The finished effect stays in place while the dialog is open, and while
  // its overlay fades out after the answer.
  if (gScreenModeFlags.ConfirmDialogOpen || (m->overlayDirection == -1 && m->overlayFade.active)) return;
  m->effectFinished = 0;
  m->effectState = 0;
  ExchangeScreenSlots();
  // Empties all slots, not just the two screens, so a chip that must outlive an effect cannot be
  // kept here.
  ReleaseAllChips();
}

// Stops at the first chip that fails and leaves later slots as they are. Captured chips count as
// done, although their released tiles stay null.
int32_t ReloadChips() {
  if (!gChipManager || !gRendererState.Initialised) return 1;
  for (auto& chip : gChipManager->chips)
    if (chip && !ReloadChip(chip.get())) return 0;
  return 1;
}

void ReleaseChipTextures() {
  if (!gChipManager) return;
  for (auto& chip : gChipManager->chips) ReleaseChipTileTextures(chip.get());
}

void ReleaseAllChips() {
  if (!gChipManager) return;
  ReleaseYesNoChips();
  for (auto& chip : gChipManager->chips) chip.reset();
}

void DrawChip(platform::SoftSurface* target, const Chip* chip, int32_t x, int32_t y, float alpha) {
  if (!target || !chip) return;
  const uint32_t a = AlphaByte(alpha);
  if (a == 0) return;
  LockedTarget t(target);
  if (!t.pixels) return;
  int32_t drawn[4] = {};
  // Corners on whole pixels less half a texel put every texel centre on a
  // pixel centre: each tile is drawn as a 1:1 copy.
  for (int32_t row = 0; row < chip->tileRows; ++row) {
    for (int32_t column = 0; column < chip->tileColumns; ++column) {
      const size_t i = static_cast<size_t>(row * chip->tileColumns + column);
      // The size test is needed because ReleaseChip empties the tiles but keeps the grid's counts.
      if (i >= chip->tiles.size() || !chip->tiles[i]) continue;
      DrawChipTextureAligned(t.pixels, t.pitch, *target, t.pf, chip->tiles[i]->texels.data(), x + kSide * column,
                             y + kSide * row, a, drawn);
    }
  }
}

void DrawChipFullScreen(platform::SoftSurface* target, const Chip* chip, float alpha) {
  // Draws from tile 0 alone, so of a picture larger than 256x256 only the top-left part appears,
  // stretched over the screen.
  if (!target || !chip || chip->tiles.empty() || !chip->tiles[0]) return;
  const uint32_t diffuse = AlphaByte(alpha) << 24 | 0xFFFFFF;
  if ((diffuse >> 24) == 0) return;
  LockedTarget t(target);
  if (!t.pixels) return;
  // Pixel centres lie on whole numbers, so edges at -0.5 and 1279.5 cover exactly the columns 0 to
  // 1279.
  const float l = -0.5f, r = kScreenWidth - 0.5f, top = -0.5f, b = kScreenHeight - 0.5f;
  const ChipVertex quad[6] = {{l, top, diffuse, 0, 0}, {r, top, diffuse, 1, 0}, {l, b, diffuse, 0, 1},
                              {r, top, diffuse, 1, 0}, {r, b, diffuse, 1, 1},   {l, b, diffuse, 0, 1}};
  DrawChipTriangles(t.pixels, t.pitch, *target, t.pf, chip->tiles[0]->texels.data(), quad, 6, nullptr);
}

float ShatterTriangle(int32_t width, int32_t height, int32_t tileColumns, int32_t tileRows, int32_t column,
                      int32_t row, int32_t cellColumn, int32_t cellRow, int32_t half, float progress,
                      ChipVertex out[3]) {
  const float x0 = static_cast<float>(kSide * column + kCell * cellColumn);
  const float y0 = static_cast<float>(kSide * row + kCell * cellRow);
  const float u0 = 0.25f * cellColumn, v0 = 0.25f * cellRow;
  struct Corner {
    float x, y, u, v;
  };
  const Corner tl{x0, y0, u0, v0}, tr{x0 + kCell, y0, u0 + 0.25f, v0};
  const Corner bl{x0, y0 + kCell, u0, v0 + 0.25f}, br{x0 + kCell, y0 + kCell, u0 + 0.25f, v0 + 0.25f};
  const Corner corners[2][3] = {{tl, tr, bl}, {tr, br, bl}};
  const Corner* c = corners[half ? 1 : 0];

  // The second corner stands for the whole triangle: its offset from the picture's centre sets
  // both the delay and the direction of flight.
  const float dx = c[1].x - width * 0.5f, dy = c[1].y - height * 0.5f;
  const float halfDiagonal = 0.5f * std::sqrt(static_cast<float>(width) * width + static_cast<float>(height) * height);
  // Pieces at the centre start at once, those at a picture corner at progress 0.5. For 1280x720
  // and a second corner at (960, 384), the delay is about 0.22; at progress 0.5, t is about 0.28,
  // alpha 183, and the piece has moved some 450 pixels right and 20 down.
  const float delay = halfDiagonal > 0.0f ? 0.5f * std::sqrt(dx * dx + dy * dy) / halfDiagonal : 0.0f;
  const float t = std::max(progress - delay, 0.0f);
  const uint32_t alpha = static_cast<uint32_t>(std::clamp(255.0f * (1.0f - t), 0.0f, 255.0f));
  const float moveX = tileColumns * t * dx, moveY = tileRows * t * dy;
  for (int32_t k = 0; k < 3; ++k) {
    // Whole pixels less a half, as in an aligned copy: at t = 0 the shards together show the
    // unbroken picture.
    out[k].x = std::trunc(c[k].x + moveX) - 0.5f;
    out[k].y = std::trunc(c[k].y + moveY) - 0.5f;
    out[k].diffuse = alpha << 24 | 0xFFFFFF;
    out[k].u = c[k].u;
    out[k].v = c[k].v;
  }
  // Turned and grown about the first corner: the first half of a cell one
  // way, the second the other.
  const float scale = 1.0f + t / 4.0f;
  // One full turn as t goes from 0 to 1; at t = 0.5 the piece is half turned and 1.125 times its
  // size.
  const float angle = static_cast<float>((half ? 1.0 : -1.0) * 2.0 * M_PI * t);
  const float cs = std::cos(angle) * scale, sn = std::sin(angle) * scale;
  const float px = out[0].x, py = out[0].y;
  for (int32_t k = 1; k < 3; ++k) {
    // Both offsets are read before either coordinate is overwritten, as each result needs both.
    const float rx = out[k].x - px, ry = out[k].y - py;
    out[k].x = px + rx * cs - ry * sn;
    out[k].y = py + rx * sn + ry * cs;
  }
  return t;
}

void DrawShatteredChip(platform::SoftSurface* target, const Chip* chip, float progress) {
  if (!target || !chip) return;
  LockedTarget t(target);
  if (!t.pixels) return;
  constexpr int32_t kTriangles = kCellsPerSide * kCellsPerSide * 2;
  // Room for one tile's 32 triangles, filled again for each tile. Tiles are drawn in row order, so
  // shards of later tiles cover earlier ones where they overlap.
  ChipVertex vertices[kTriangles * 3];
  for (int32_t row = 0; row < chip->tileRows; ++row) {
    for (int32_t column = 0; column < chip->tileColumns; ++column) {
      const size_t i = static_cast<size_t>(row * chip->tileColumns + column);
      if (i >= chip->tiles.size() || !chip->tiles[i]) continue;
      int32_t n = 0;
      for (int32_t cellRow = 0; cellRow < kCellsPerSide; ++cellRow)
        for (int32_t cellColumn = 0; cellColumn < kCellsPerSide; ++cellColumn)
          for (int32_t half = 0; half < 2; ++half, n += 3)
            ShatterTriangle(chip->width, chip->height, chip->tileColumns, chip->tileRows, column, row, cellColumn,
                            cellRow, half, progress, &vertices[n]);
      DrawChipTriangles(t.pixels, t.pitch, *target, t.pf, chip->tiles[i]->texels.data(), vertices, n, nullptr);
    }
  }
}
