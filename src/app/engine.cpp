/*
 * Brings the engine up and takes it down. Start-up changes to the install folder, creates the
 * fixed surfaces, loads pictures, masks and work buffers, prepares game records, fonts, effects,
 * viewport and sound, and finally starts either a save or a script. A failed step ends it with 0.
 * Shutdown writes the global save and the display record before it frees the resources, since the
 * record takes its aspect mode from the live viewport.
 */
#include "app/engine.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/display_config_io.h"
#include "app/font_check.h"
#include "app/font_list.h"
#include "app/save_folder.h"
#include "core/call_entry.h"
#include "core/engine_records.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "core/shell_services.h"
#include "core/surface_roles.h"
#include "core/work_buffers.h"
#include "platform/random.h"
#include "platform/text_codec.h"
#include "render/chip_manager.h"
#include "render/deferred_pictures.h"
#include "render/image_to_slot.h"
#include "render/surface_slots.h"
#include "render/viewport.h"
#include "resources/archive_choice.h"
#include "resources/image_container.h"
#include "save/global_save.h"
#include "save/save_entry_points.h"
#include "save/save_load_screen.h"
#include "scene/fairy.h"
#include "scene/fog.h"
#include "scene/mat_animation.h"
#include "screens/system_menu.h"
#include "screens/system_requests.h"
#include "screens/tips_table.h"
#include "sound/pan_table.h"
#include "sound/sound_system.h"
#include "script/script_loader.h"
#include "text/glyph_cache.h"
#include "text/message_face.h"
#include "text/message_state.h"
#include "text/message_typing.h"
#include "text/message_window.h"
#include "text/text_fade_queue.h"

namespace {

// A surface made at start-up, with its size in pixels.
struct FixedSlot {
  int32_t slot, width, height;
};

// Created in this order; FrameTextureSlot (the 3D target) comes before them.
constexpr FixedSlot kFixedSlots[] = {
    {FrameSlot, 1280, 720},
    {MessageWindowSlot, 912, 175},
    {MessageTextSlot, 912, 175},
    {MessageWindowBaseSlot, 912, 175},
    {ScreenSlotA, 1280, 720},
    {ScreenSlotB, 1280, 720},
    {ComposedFaceSlot, 172, 172},
    {FaceSlot, 172, 172},
    {ChoiceWindowSlot, 1280, 545},
    {ChoiceTextSlot, 1280, 545},
    {LayerCopyFirstSlot, 1280, 720},
    {LayerTransformFirstSlot, 1280, 720},
    {NovelPageSlot, 1280, 720},
    {NovelTextSlot, 1280, 720},
    {NovelBackgroundSlot, 1280, 720},
    {SystemBackdropSlot, 1280, 720},
    {FadeColourSlot, 1280, 720},
};

struct FixedPicture {
  const char* name;
  int32_t slot;
};

// Start-up fails at the first of these that LoadPicture refuses.
constexpr FixedPicture kWeatherPictures[] = {
    {"clkwait.vip", ClickWaitIconSlot},  {"snow.vip", SnowParticleSlot},      {"rain.vip", RainParticleSlot},
    {"rain2.vip", Rain2ParticleSlot},    {"rain3.vip", Rain3ParticleSlot},    {"sun.vip", SunParticleSlot},
    {"sakura_l.vip", PetalLargeSlot},    {"sakura_m.vip", PetalMediumSlot},   {"sakura_s.vip", PetalSmallSlot},
    {"light.vip", LightParticleSlot},
};

// The fixed pictures are not drawn by the first frame: each is checked now
// (its member and header) and decoded when its slot is first used, or in
// the main loop's spare time after the first frame.
bool LoadPicture(const char* name, int32_t slot) {
  // The archive is resolved now, while the decoding itself waits.
  return DeferImageToSlot(name, slot, ResolveImageArchive(name)) != 0;
}

bool LoadMask(const char* name, AlignedBuffer* mask) {
  // Releases what the buffer held, so a mask can be loaded again in place.
  FreeAlignedBuffer(mask);
  return LoadMaskImage(1, ResolveImageArchive(name), name, &mask->raw, &mask->data, &mask->width, &mask->height) !=
         0;
}

// LoadStartupResources itself only reports failure; InitializeEngine then calls this to release
// whatever had been made. ShutdownEngine uses it too.
void FreeStartupResources() {
  FreeMessageWindowStyle();
  FreeWorkBuffers();
  FreeStartupMasks();
}

// Fixed pictures, masks and work buffers; false (after freeing what was
// made) on the first one that cannot be had.
bool LoadStartupResources() {
  for (const FixedPicture& p : kWeatherPictures)
    if (!LoadPicture(p.name, p.slot)) return false;

  ResetMessageWindow();
  ResetMessageTyping();
  ResetTextFadeQueue();
  if (!LoadMessageWindowStyle(gSettingsBlock.simpleWindow)) return false;

  // One element for each pixel of the 912x175 message text surface.
  if (!AllocateAlignedBuffer(&gWorkBuffers.messageTextImage, 912 * 175, true)) return false;
  if (!AllocateAlignedBuffer(&gWorkBuffers.transitionAlphaMap, 1280 * 720, true)) return false;

  if (!LoadPicture("SelExt.vip", ChoiceSidePanelSlot) || !LoadMask("SelExt.msk", &gStartupMasks.selExt)) return false;
  if (!LoadMask("SaveEf.msk", &gStartupMasks.saveEf)) return false;

  if (!LoadMask("snow.msk", &gStartupMasks.snow) || !LoadMask("rain.msk", &gStartupMasks.rain) ||
      !LoadMask("rain3.msk", &gStartupMasks.rain3) || !LoadMask("sun.msk", &gStartupMasks.sun)) {
    return false;
  }
  const char* petals[3] = {"sakura_l.msk", "sakura_m.msk", "sakura_s.msk"};
  for (int i = 0; i < 3; ++i) {
    AlignedBuffer& mask = gStartupMasks.sakura[i];
    if (!LoadMask(petals[i], &mask)) return false;
    AlignedBuffer& work = gWorkBuffers.sakuraWork[i];
    // Sized from the petal mask, so the mask has to be loaded first.
    if (!AllocateAlignedBuffer(&work, uint32_t(mask.width) * uint32_t(mask.height), false)) return false;
    // The allocation is given only a total, so the two sides are copied from the mask by hand.
    work.width = mask.width;
    work.height = mask.height;
  }
  for (int i = 0; i < 3; ++i)
    if (!AllocateAlignedBuffer(&gWorkBuffers.weather[i], kWeatherWorkBufferBytes[i], true)) return false;

  if (!LoadPicture("novel.vip", NovelBackdropSlot) || !LoadMask("novel.msk", &gStartupMasks.novel)) return false;
  if (!AllocateAlignedBuffer(&gWorkBuffers.novelPageImage, 1280 * 720, true)) return false;

  // Without the menu's pictures the game plays on; the menu does not open.
  ResetSystemMenu();
  LoadSystemMenuSet(1);

  if (!LoadPicture("tdfilt.vip", BackdropFilterSlot) || !LoadMask("tdfilt.msk", &gStartupMasks.tdfilt)) return false;
  if (!LoadMask("clkwait.msk", &gStartupMasks.clkwait)) return false;
  if (!LoadPicture("new.vip", NewBadgeSlot) || !LoadMask("new.msk", &gStartupMasks.newBadge)) return false;
  return true;
}

// "save12" names slot save 12, "asave3" autosave 3 (the title compared
// without regard to case, cut at its first '.'); false for any other name.
bool ParseSaveTitle(const char* startName, int32_t* number, int32_t* kind) {
  // The title is what follows the last separator: "saves/ASave3.bin" gives "ASave3.bin", then
  // "ASave3" after the cut, and so kind 1, number 3. A name without a '.' is kept whole.
  const char* title = startName;
  for (const char* p = startName; *p; ++p)
    if (*p == '/' || *p == '\\') title = p + 1;
  std::string t(title);
  t = t.substr(0, t.find('.'));
  auto startsWith = [&](const char* prefix) {
    size_t n = std::strlen(prefix);
    if (t.size() < n) return false;
    // Only the title's side is lowered, so a prefix must be passed in lower case.
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(t[i])) != prefix[i]) return false;
    return true;
  };
  size_t skip = 0;
  if (startsWith("asave")) {
    *kind = 1;
    skip = 5;
  } else if (startsWith("save")) {
    *kind = 0;
    skip = 4;
  } else {
    return false;
  }
  // A bare "save" fails here because no digits follow, while text after the number is ignored:
  // "save12x" gives 12. The kind has already been written by then, so the caller may use it only
  // on true.
  return std::sscanf(t.c_str() + skip, "%d", number) == 1;
}

// Starts the game from slot save n (kind 0) or autosave n (kind 1) through
// the save subsystem's entry; 0 while none is installed.
int LoadGame(int32_t number, int32_t kind) {
  return kind == 1 ? CallEntry(gSaveEntryPoints.loadGameFromAutosave, number)
                   : CallEntry(gSaveEntryPoints.loadGameFromSlot, number);
}

}  // namespace

int InitializeEngine(platform::Window*, const char* startName, int startFromSave) {
  std::string installDir = platform::Cp932ToUtf8(gSettingsBlock.installDir);
  // Relative paths used from here on resolve against the install folder, so this comes before any
  // file work.
  if (chdir(installDir.c_str()) != 0) return 0;
  CreateSaveFolder();

  DisplayConfig config;
  LoadDisplayConfig(&config);
  // Safe mode goes without the 3D target. Otherwise its size is the record's back buffer, which
  // LoadDisplayConfig never leaves at 0.
  if (!ExclusiveMode && !CreateSurfaceSlot(FrameTextureSlot, config.backBufferWidth, config.backBufferHeight)) return 0;
  for (const FixedSlot& s : kFixedSlots)
    if (!CreateSurfaceSlot(s.slot, s.width, s.height)) return 0;

  if (!LoadStartupResources()) {
    FreeStartupResources();
    return 0;
  }

  // From here on a failure must also release the start-up resources; the surfaces above are
  // created before any of those exist.
  if (!CreateSurfaceSlot(EffectWorkSlot, 1280, 720)) {
    FreeStartupResources();
    return 0;
  }
  FillSurfaceSlot(EffectWorkSlot, 0x402000);
  if (!LoadPicture("chatns.vip", NoisePictureSlot) || !LoadPicture("chatwnd.vip", ChatWindowPictureSlot) ||
      !LoadMask("fog.msk", &gStartupMasks.fog) || !LoadMask("chatwnd.msk", &gStartupMasks.chatwnd)) {
    FreeStartupResources();
    return 0;
  }

  ResetGameRecords();
  ReadGlobalSave();
  ChooseStartUpSaveLoadPage();
  platform::SeedRandomFromClock();

  InitMatAnimManager();
  // Made only when there is none. ShutdownEngine sets the pointer back to null, so a later start
  // builds a new cache.
  if (!GlyphCache) GlyphCache = new GlyphCacheNode{};
  // Face 0 is also the face WarnWhenNoJapaneseFont tests below.
  AddGlyphCacheFont(GetMessageFace(0));
  LoadPanTable(&gPanTable);
  LoadTipsTable(&gTipsTable);
  CreateEngineChipManager();
  CreateFogEffect();
  CreateFairyEffect();

  // Output size is the monitor's in full screen and the chosen window's otherwise. With fullScreen
  // 0 and a 1600x900 window, the viewport gets 1600x900.
  CreateViewport(config.keepAspectRatio, config.fullScreen ? config.sizeFullWidth : config.sizeWindowWidth,
                 config.fullScreen ? config.sizeFullHeight : config.sizeWindowHeight, config.backBufferWidth,
                 config.backBufferHeight);
  OpenMixer();
  BuildFontList();
  // The result is not used: a missing font warns the player but does not stop the start.
  WarnWhenNoJapaneseFont();

  // startName is a save title in this case and a script name otherwise. The save entry's own
  // result becomes the result of the start.
  if (startFromSave) {
    int32_t number = 0, kind = 0;
    if (!ParseSaveTitle(startName, &number, &kind)) return 0;
    return LoadGame(number, kind);
  }
  if (!LoadScript(startName)) {
    FreeStartupResources();
    return 0;
  }
  // Marks the message window for redrawing; only the script path sets it here.
  gMessageState.windowDirty = 1;
  return 1;
}

int ShutdownEngine() {
  // The result is kept for the return value, so a failed write does not stop the rest of the
  // shutdown.
  const bool saved = WriteGlobalSave() >= 0;
  FreeFontList();

  // The record is read again and just two fields are replaced, so the other settings keep their
  // stored values. In safe mode SaveDisplayConfig writes nothing.
  DisplayConfig config;
  LoadDisplayConfig(&config);
  // Has to be read before DestroyViewport. Without a viewport, as after a start that failed early,
  // the mode is saved as 0.
  config.keepAspectRatio = gViewport ? gViewport->Mode : 0;
  config.fullScreen = FullScreenMode;
  SaveDisplayConfig(config);
  DestroyViewport();

  FreeStartupResources();
  FreeEngineChipManager();
  DestroyFogEffect();
  DestroyFairyEffect();
  FreeMatAnimSets();
  ResetPanTable();
  if (GlyphCache) {
    // The cache's contents go first, then the node that InitializeEngine allocated.
    FreeGlyphCache(GlyphCache);
    delete GlyphCache;
    GlyphCache = nullptr;
  }
  return saved ? 1 : 0;
}
