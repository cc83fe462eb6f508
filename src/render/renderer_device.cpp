/*
 * Sets up the software back buffer and the presenter, shows frames through them, and rebuilds the
 * surfaces after a display change or a loss. Both set-ups release the old device, clear the global
 * state and meet in FinishSetUp. A present takes either a slot's picture, scaled by the presenter,
 * or the back buffer at its own size. For slot pictures a copy of what is on screen is kept, so
 * that a reported change uploads just the rows that differ. Whenever that copy may no longer match
 * the screen it is dropped, which makes the next slot present a whole one.
 */
#include "render/renderer_device.h"

#include "render/chip_manager.h"

#include <algorithm>
#include <cstring>

#include "app/display_config_io.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "movie/movie_player.h"
#include "platform/presenter.h"
#include "platform/soft_surface.h"
#include "platform/window.h"
#include "render/draw_list.h"
#include "render/image_filters.h"
#include "render/image_to_slot.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"
#include "render/viewport.h"
#include "scene/scene_redraw.h"
#include "text/message_typing.h"

namespace {

// Software scaling of the finished frame, from the display record at set-up.
int32_t gSoftwareScaling = 0;

// The frame steps' report for the next present.
struct PresentChanges {
  bool reported = false;
  int32_t slot = 0;
  platform::WriteLog areas;
};
// Holds one slot's report at a time. PresentFrame clears only the flag; the old areas stay until
// the next report overwrites them.
PresentChanges gPresentChanges;

// A copy of the part of the picture on screen that came from a slot, kept
// to tell which reported areas really differ from what is shown.
struct ShownCopy {
  platform::SoftSurface* pixels = nullptr;  // the crop's size
  uint64_t of = 0;                          // the id of the slot's surface
  Rect32 crop{};
};
ShownCopy gShownCopy;

// With no pixels left, PresentFrame cannot take its partial path and uploads the whole crop.
void DropShownCopy() {
  platform::DestroySoftSurface(gShownCopy.pixels);
  gShownCopy = {};
}

bool SameRect(const Rect32& a, const Rect32& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Copies rows [top, bottom) of columns [left, right) of `picture` into the
// shown copy (crop coordinates).
void CopyIntoShown(const platform::SoftSurface* picture, const Rect32& r) {
  const int32_t bpp = picture->bytesPerPixel;
  for (int32_t y = r.top; y < r.bottom; ++y) {
    // The copy starts at the crop's corner and has its own pitch, so the two offsets differ. At 32
    // bits, with crop.left 100 and r.left 130, the copy is written 120 bytes into its row and the
    // picture is read 520 bytes into its row.
    std::memcpy(gShownCopy.pixels->pixels + static_cast<size_t>(y - gShownCopy.crop.top) * gShownCopy.pixels->pitch +
                    static_cast<size_t>(r.left - gShownCopy.crop.left) * bpp,
                picture->pixels + static_cast<size_t>(y) * picture->pitch + static_cast<size_t>(r.left) * bpp,
                static_cast<size_t>(r.right - r.left) * bpp);
  }
}

// After a whole present of `picture`'s crop: the copy holds all of it.
void TakeShownCopy(platform::SoftSurface* picture, const Rect32& crop) {
  const int32_t w = crop.right - crop.left, h = crop.bottom - crop.top;
  // The surface is reused while size and depth stay the same, so steady whole presents do not
  // allocate each time.
  if (!gShownCopy.pixels || gShownCopy.pixels->width != w || gShownCopy.pixels->height != h ||
      gShownCopy.pixels->bitsPerPixel != picture->bitsPerPixel) {
    DropShownCopy();
    if (w <= 0 || h <= 0) return;
    gShownCopy.pixels = platform::CreateSoftSurface(w, h, picture->bitsPerPixel);
    // Going on without a copy is no error: the following presents are simply whole ones.
    if (!gShownCopy.pixels) return;
  }
  gShownCopy.of = picture->id;
  gShownCopy.crop = crop;
  CopyIntoShown(picture, crop);
}

// Narrows each reported area (inside the crop) to the rows that differ from
// the shown copy, brings the copy up to date, and returns how many areas
// are left in `out`.
int32_t ChangedAgainstShown(const platform::SoftSurface* picture, const PresentChanges& changes,
                            platform::Rect* out) {
  const int32_t bpp = picture->bytesPerPixel;
  const Rect32& crop = gShownCopy.crop;
  int32_t n = 0;
  for (int32_t i = 0; i < changes.areas.count; ++i) {
    const platform::SurfaceArea& a = changes.areas.areas[i];
    Rect32 r{a.left, a.top, a.right, a.bottom};
    // Parts outside the crop are not on screen and have no place in the copy, so they are cut off
    // before any address is formed.
    r.left = std::max(r.left, crop.left);
    r.top = std::max(r.top, crop.top);
    r.right = std::min(r.right, crop.right);
    r.bottom = std::min(r.bottom, crop.bottom);
    if (r.left >= r.right || r.top >= r.bottom) continue;
    const size_t bytes = static_cast<size_t>(r.right - r.left) * bpp;
    auto rowDiffers = [&](int32_t y) {
      return std::memcmp(gShownCopy.pixels->pixels + static_cast<size_t>(y - crop.top) * gShownCopy.pixels->pitch +
                             static_cast<size_t>(r.left - crop.left) * bpp,
                         picture->pixels + static_cast<size_t>(y) * picture->pitch + static_cast<size_t>(r.left) * bpp,
                         bytes) != 0;
    };
    // Equal rows are trimmed from both ends only. For an area of rows 100 to 109 with changes in
    // 103 and 106, rows 103 to 106 are kept, including the equal ones between them. The columns
    // are not narrowed.
    int32_t top = r.top, bottom = r.bottom;
    while (top < bottom && !rowDiffers(top)) ++top;
    while (bottom > top && !rowDiffers(bottom - 1)) --bottom;
    if (top == bottom) continue;
    const Rect32 differs{r.left, top, r.right, bottom};
    // Updating the copy at once lets a later, overlapping area find these rows equal and not list
    // them again. It also means that the copy runs ahead of the screen until the present succeeds.
    CopyIntoShown(picture, differs);
    out[n++] = {differs.left, differs.top, differs.right, differs.bottom};
  }
  return n;
}

// Overwrites the surface pointers without freeing them, so ReleaseLeftovers has to run first. A
// zeroed PresentSlot would select slot 0, hence the explicit back buffer.
void ClearRendererState() {
  gRendererState = RendererState{};
  gRendererState.PresentSlot = BackBufferSlot;
}

// A slot with a reload source gets its picture back from it.
int ReloadSlotPicture(int32_t slot, int32_t effectCode) {
  const SurfaceSlotSource& src = gSurfaceSlotSource[slot];
  // Having no source counts as success, so the loops over the slots carry on past drawn pictures.
  if (src.ArchiveName[0] == '\0') return 1;
  char fileName[260];
  char archiveName[260];
  // The loaders get local copies, so their name arguments stay the same even if the slot's source
  // record is rewritten during the load. The last byte is forced to zero in case a name fills its
  // whole array.
  std::memcpy(fileName, src.FileName, sizeof fileName);
  std::memcpy(archiveName, src.ArchiveName, sizeof archiveName);
  fileName[259] = archiveName[259] = '\0';
  if (src.Kind == 1) return LoadImageWithParts(slot, src.PartMask, archiveName, fileName, effectCode);
  return LoadImageToSlot(fileName, slot, src.FrameId, archiveName, effectCode);
}

// The rest of both set-ups once the presenter exists.
int FinishSetUp(platform::Window* window, int32_t width, int32_t height, int32_t bitsPerPixel, int32_t windowed,
                int recreate) {
  if (!platform::CreatePresenter(window, gRendererState.WaitForVBlank != 0)) return 0;
  gRendererState.HasPresenter = 1;
  gRendererState.TnlRequested = gSettingsBlock.d3dDisableTnL == 0 ? 1 : 0;
  if (!SetUpSoftwareDevice(width, height, bitsPerPixel, windowed)) {
    ShutdownRenderer();
    return 0;
  }
  // A first set-up starts with empty slot tables. A re-creation must keep them, because
  // RecreateSurfaces reads from them which slots to make, at what size and from which source.
  if (!recreate) {
    ClearSurfaceSlotTables();
    return 1;
  }
  return RecreateSurfaces();
}

// Releases what a set-up made before clearing the state for the next one.
void ReleaseLeftovers() {
  if (gRendererState.BackBuffer || gRendererState.HasPresenter) ShutdownRenderer();
  for (auto& s : gRendererState.Surfaces) {
    platform::DestroySoftSurface(s);
    s = nullptr;
  }
}

platform::Rect ToRect(const Rect32& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

int SetUpSoftwareDevice(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t windowed) {
  // Unsupported depths are turned down before the state is touched.
  if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) return 0;
  gRendererState.Width = width;
  gRendererState.Height = height;
  gRendererState.BitsPerPixel = bitsPerPixel;
  gRendererState.BackBuffer = platform::CreateSoftSurface(width, height, bitsPerPixel);
  if (!gRendererState.BackBuffer) return 0;
  gRendererState.HasFlipChain = 0;
  gRendererState.IsWindowed = windowed;
  gRendererState.Initialised = 1;
  // The pixel format must be read before BuildMmxColourMasks, which derives its masks from it and
  // from BitsPerPixel.
  ReadPixelFormat(gRendererState.BackBuffer, &gRendererState.Pixel);
  uint32_t cpu = GetCpuFeatureFlags();
  gRendererState.HasMmx = cpu & 1;
  gRendererState.HasSse = (cpu >> 1) & 1;
  if (gRendererState.HasMmx) BuildMmxColourMasks();
  return 1;
}

int InitRendererWindowed(platform::Window* window, int recreate) {
  DisplayConfig config{};
  LoadDisplayConfig(&config);
  ReleaseLeftovers();
  ClearRendererState();
  // Set after ClearRendererState, which would zero it, and before FinishSetUp, which hands it to
  // the presenter.
  gRendererState.WaitForVBlank = config.vSync;
  gSoftwareScaling = config.useCV;
  // By now the old device is released and the state cleared, so a null window leaves the renderer
  // uninitialised.
  if (!window) return 0;
  int32_t width = 0, height = 0;
  platform::GetClientSize(window, &width, &height);
  int bpp = platform::DesktopBitsPerPixel();
  // Any other desktop depth, such as 8 or 30, becomes 32, since SetUpSoftwareDevice accepts only
  // 16, 24 and 32.
  if (bpp != 16 && bpp != 24) bpp = 32;
  return FinishSetUp(window, width, height, bpp, 1, recreate);
}

int InitRendererFullScreen(platform::Window* window, int bitsPerPixel, int recreate) {
  DisplayConfig config{};
  LoadDisplayConfig(&config);
  ReleaseLeftovers();
  ClearRendererState();
  gRendererState.WaitForVBlank = config.vSync;
  gSoftwareScaling = config.useCV;
  if (!window) return 0;
  // The size comes from the display record and the depth from the caller. The depth is not
  // adjusted here, so an unsupported one fails in SetUpSoftwareDevice and FinishSetUp shuts the
  // renderer down again.
  return FinishSetUp(window, config.sizeFullWidth, config.sizeFullHeight, bitsPerPixel, 0, recreate);
}

// Frees the surfaces but does not clear the slot size and source tables itself, so a set-up with
// recreate can rebuild from them. Clearing Initialised makes PresentFrame refuse and
// RestoreLostSurfaces return at once.
void ShutdownRenderer() {
  ReleaseChipTextures();
  DropShownCopy();
  gPresentChanges = {};
  platform::DestroyPresenter();
  gRendererState.HasPresenter = 0;
  for (auto& s : gRendererState.Surfaces) {
    if (platform::IsSoftSurfaceLost(s)) platform::RestoreSoftSurface(s);
    platform::DestroySoftSurface(s);
    s = nullptr;
  }
  platform::DestroySoftSurface(gRendererState.BackBuffer);
  gRendererState.BackBuffer = nullptr;
  gRendererState.Initialised = 0;
}

// Needs a working device and filled slot tables. The first slot that cannot be made or reloaded
// ends the run with 0, before the movie, scene, text and chips are handled.
int RecreateSurfaces() {
  for (int32_t slot = 0; slot < kSurfaceSlotCount; ++slot) {
    const SurfaceSlotSize size = gSurfaceSlotSize[slot];
    if (!size.Used) continue;
    if (!CreateSurfaceSlot(slot, size.Width, size.Height)) return 0;
    if (!ReloadSlotPicture(slot, gSurfaceSlotSource[slot].EffectCode)) return 0;
  }
  ReopenMovieAfterDisplayReset();
  // Drawn pictures have no source: their owners draw them again.
  RedrawAfterDisplayReset();
  RedrawMessageText(0);
  return ReloadChips();
}

int RestoreLostSurfaces() {
  // Without a device there is nothing to restore, which counts as success.
  if (!gRendererState.Initialised) return 1;
  // The presenter's textures may be gone after a renderer reset; they are
  // made again from the surfaces at the next present.
  platform::ResetPresenterTextures();
  platform::SoftSurface* back = gRendererState.BackBuffer;
  if (platform::IsSoftSurfaceLost(back)) {
    if (!platform::RestoreSoftSurface(back)) return 0;
    FillSurfaceColour(back, 0);
  }
  for (int32_t slot = 0; slot < kSurfaceSlotCount; ++slot) {
    platform::SoftSurface* s = gRendererState.Surfaces[slot];
    if (!platform::IsSoftSurfaceLost(s)) continue;
    if (!platform::RestoreSoftSurface(s)) return 0;
    // A slot without a reload source stays black from this fill; the others are loaded over it.
    // Surfaces that were not lost keep their pictures.
    FillSurfaceColour(s, 0);
    if (!ReloadSlotPicture(slot, 0)) return 0;
  }
  return ReloadChips();
}

// Only records the choice and does not check it. If the slot turns out to be empty, PresentFrame
// shows the back buffer.
void DrawFrameTextureQuad(int32_t slot) { gRendererState.PresentSlot = slot; }

void ReportPresentChanges(int32_t slot, const platform::WriteLog& areas) {
  if (gPresentChanges.reported && gPresentChanges.slot == slot) {
    // The passes since the last present add up.
    for (int32_t i = 0; i < areas.count; ++i) platform::AddToWriteLog(&gPresentChanges.areas, areas.areas[i]);
    return;
  }
  // A report for another slot, or the first one after a present, replaces the held areas instead
  // of adding to them.
  gPresentChanges.reported = true;
  gPresentChanges.slot = slot;
  gPresentChanges.areas = areas;
}

int ScaleFrameToBackBuffer(int32_t slot) {
  platform::SoftSurface* back = gRendererState.BackBuffer;
  platform::SoftSurface* src = SlotSurface(slot);
  // The blit needs both surfaces at the same depth, and the back buffer cannot be its own source.
  if (!back || !src || src == back || back->bitsPerPixel != src->bitsPerPixel) return 0;
  const Rect32 frame{0, 0, 1280, 720};
  if (back->width == frame.right && back->height == frame.bottom) {
    return CopySlotRect(BackBufferSlot, 0, 0, slot, frame, false);
  }
  Rect32 crop = frame;
  Rect32 d{0, 0, back->width, back->height};
  if (gViewport) {
    crop = gViewport->Crop;
    d = GetViewportScreenRect(*gViewport);
  }
  // Clearing first leaves black borders wherever the viewport rectangle does not reach.
  if (!FillSurfaceColour(back, 0)) return 0;
  // A picture larger than the screen (no scaling on a small screen) shows
  // its middle: the rectangles are cut as the scaled draw list cuts them.
  ClipScaledBlit(&crop, &d, back->width, back->height);
  if (crop.left < 0) { d.left -= crop.left; crop.left = 0; }
  if (crop.top < 0) { d.top -= crop.top; crop.top = 0; }
  if (crop.right > src->width) crop.right = src->width;
  if (crop.bottom > src->height) crop.bottom = src->height;
  // With nothing visible, the black back buffer is already the finished result, so this is a
  // success.
  if (crop.left >= crop.right || crop.top >= crop.bottom || d.left >= d.right || d.top >= d.bottom) return 1;
  return ScaleBlitSurface(crop, back, src, d, nullptr, nullptr, 0);
}

int PresentFrame(platform::Window* window) {
  if (!gRendererState.Initialised || !gRendererState.HasPresenter || !gRendererState.BackBuffer || !window) return 0;
  int32_t cw = 0, ch = 0;
  platform::GetClientSize(window, &cw, &ch);
  bool repaired = false;
  // Applies only to a normal window; a minimised one is left alone, as its small client area is
  // expected.
  if (gRendererState.IsWindowed && !FullScreenMode && !platform::IsWindowMinimised(window) &&
      (cw < ClientWidth || ch < ClientHeight)) {
    // Also forces a whole present below, even if a change report is waiting.
    repaired = true;
    // The client area shrank behind our back: put the window back at its
    // previous position with the presentation size.
    gSettingsBlock.wndPos[0] = PreviousWndPos[0];
    gSettingsBlock.wndPos[1] = PreviousWndPos[1];
    platform::Rect outer =
        platform::AdjustWindowRect({0, 0, ClientWidth, ClientHeight}, platform::WindowStyle::kWindowed);
    // For a client area at 0,0 the outer rectangle's left and top are zero or negative, so
    // subtracting them adds the border: a stored x of 100 with outer.left -8 gives 108.
    platform::SetWindowStyle(window, platform::WindowStyle::kWindowed, gSettingsBlock.wndPos[0] - outer.left,
                             gSettingsBlock.wndPos[1] - outer.top, ClientWidth, ClientHeight);
    platform::ShowWindow(window);
  }
  const int32_t slot = gRendererState.PresentSlot;
  const PresentChanges changes = gPresentChanges;
  // The report is used up by this call whatever it shows and whether or not it succeeds.
  gPresentChanges.reported = false;
  platform::SoftSurface* picture = slot >= 0 ? SlotSurface(slot) : nullptr;
  if (picture && gSoftwareScaling && gRendererState.BitsPerPixel == 32) {
    ScaleFrameToBackBuffer(slot);
    // Sends the frame down the back buffer path below, which shows what was just scaled into it.
    picture = nullptr;
  }
  if (picture) {
    Rect32 crop{0, 0, 1280, 720};
    Rect32 d{0, 0, cw, ch};
    if (gViewport) {
      crop = gViewport->Crop;
      d = GetViewportScreenRect(*gViewport);
    }
    crop.left = std::max(crop.left, 0);
    crop.top = std::max(crop.top, 0);
    crop.right = std::min(crop.right, picture->width);
    crop.bottom = std::min(crop.bottom, picture->height);
    // A partial upload is right only if the copy comes from this very surface with the same crop.
    // A surface with another id or a moved viewport crop falls through to the whole present.
    if (!repaired && changes.reported && changes.slot == slot && gShownCopy.pixels && gShownCopy.of == picture->id &&
        SameRect(gShownCopy.crop, crop)) {
      platform::Rect differs[platform::WriteLog::kSize];
      const int32_t n = ChangedAgainstShown(picture, changes, differs);
      if (platform::PresentSurfaceChanges(picture, ToRect(crop), ToRect(d), differs, n)) return 1;
      // ChangedAgainstShown has already put the new rows into the copy. Keeping it after a failure
      // would make them look shown, and they would not be uploaded next time.
      DropShownCopy();
      return 0;
    }
    if (!platform::PresentSurface(picture, ToRect(crop), ToRect(d))) {
      DropShownCopy();
      return 0;
    }
    TakeShownCopy(picture, crop);
    return 1;
  }
  // The back buffer now replaces the slot's picture on screen, so the copy no longer describes it.
  DropShownCopy();
  platform::SoftSurface* back = gRendererState.BackBuffer;
  // Source and destination are the same rectangle, so nothing is scaled: a client width of 1000
  // with a buffer width of 1280 shows the left 1000 columns.
  platform::Rect source{0, 0, cw < back->width ? cw : back->width, ch < back->height ? ch : back->height};
  return platform::PresentSurface(back, source, source) ? 1 : 0;
}

void ClearAndPresent(platform::Window* window) {
  if (!gRendererState.BackBuffer || !gRendererState.HasPresenter) return;
  FillSurfaceColour(gRendererState.BackBuffer, 0);
  int32_t saved = gRendererState.PresentSlot;
  gRendererState.PresentSlot = BackBufferSlot;
  PresentFrame(window);
  // Putting the choice back lets the next PresentFrame show the same slot as before.
  gRendererState.PresentSlot = saved;
}
