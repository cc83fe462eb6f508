/*
 * Turns the id of a settings control into a changed setting and its immediate effect on sound,
 * text, font or window. ApplySettingsControl is the way in: ids above 100 go to ApplyButton, the
 * others are looked up among the choice groups, then the gauge groups, and the remainder goes to
 * the function of the page. A group ties a range of ids to a setting and an optional follow-up
 * that acts on the new value. When a control reports a change, the screen is marked for redrawing
 * and the decide sound plays. IsSettingsChoiceSelected reads the same choice table, so the value
 * shown and the value applied follow one rule.
 */
#include "screens/settings_controls.h"

#include <algorithm>

#include "app/font_list.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "core/call_entry.h"
#include "core/game_tables.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "core/shell_services.h"
#include "core/variable_table.h"
#include "input/system_screen_reactions.h"
#include "input/system_sound.h"
#include "save/save_entry_points.h"
#include "scene/scene_redraw.h"
#include "screens/confirm_dialog.h"
#include "screens/navigation_grid.h"
#include "screens/screen_pattern.h"
#include "screens/screens_entry_points.h"
#include "screens/settings_screen.h"
#include "screens/system_requests.h"
#include "screens/system_screen_redraw.h"
#include "script/interpreter.h"
#include "script/read_message_map.h"
#include "script/script_links.h"
#include "sound/bgm.h"
#include "sound/sound_effects.h"
#include "sound/sound_entry_points.h"
#include "sound/sound_instructions.h"
#include "sound/sound_system.h"
#include "sound/stream_channel.h"
#include "sound/voices.h"
#include "text/glyph_cache.h"
#include "text/message_state.h"

namespace {

constexpr int32_t kMusicEntry = 0;
constexpr int32_t kEffectEntry = 1;
constexpr int32_t kSystemSoundEntry = 2;
constexpr int32_t kMovieEntry = 3;
constexpr int32_t kMaxVolume = 1000;
constexpr int32_t kVolumeStep = 100;
constexpr int32_t kMaxBalance = 10;
constexpr int32_t kDefaultFaceString = 1;

SettingsBlock& B() { return gSettingsBlock; }
// The clamp to 0..9 keeps the voice entries built from it within 5..14 of the volume and mute
// arrays.
int32_t Character() { return std::clamp(gSettingsScreenState.character, 0, kSettingsCharacterButtons - 1); }
// Looked up at each use rather than kept, because DeactivePlayChanged replaces the whole sound
// system. Null while there is none.
SoundDevice* Device() { return gSoundSystem ? gSoundSystem->device : nullptr; }

// --- What happens beside a change ---------------------------------------

void RampSlot(int32_t slot, int32_t volume) {
  if (IsSoundSlotPlaying(Device(), slot)) RampSoundSlotVolume(Device(), slot, 0, volume);
}

void MusicVolumeChanged() {
  // The two ramps share the balance: at 3, one is scaled by 3 and the other by 7, so the weights
  // add up to 10 at any setting.
  const int32_t balance = std::clamp(gBgmState.balance, 0, kMaxBalance);
  RampBgmVolume(0, 0, ScaledSoundVolume(B().volume[kMusicEntry], balance));
  RampBgmVolume(0, 1, ScaledSoundVolume(B().volume[kMusicEntry], kMaxBalance - balance));
}

void MusicMuteChanged() {
  if (B().mute[kMusicEntry]) {
    for (int32_t track = 0; track < kBgmTrackCount; ++track) StopBgm(track);
  } else {
    RestartSavedMusic();
  }
}

void EffectMuteChanged() {
  if (B().mute[kEffectEntry]) {
    StopSoundEffectChannels();
  } else {
    RestartSavedSoundEffects();
  }
}

void EffectVolumeChanged() {
  // Each slot is scaled by the volume step in its own record, so effects keep their loudness
  // relative to one another when the gauge moves.
  for (int32_t slot = 0; slot < kScriptSoundEffectCount; ++slot)
    RampSlot(slot, ScaledSoundVolume(B().volume[kEffectEntry], gSoundEffectRecords[slot].volumeStep));
}

void SystemSoundVolumeChanged() {
  for (int32_t slot = kSystemSoundSlot; slot <= kSystemSoundQuickSaveSlot; ++slot)
    RampSlot(slot, B().volume[kSystemSoundEntry]);
}

// The voice slots the character speaks on now: the current first voice on
// channels 0 and 4, the second on 1 and 5.
template <typename F>
void ForVoicesOf(int32_t character, F f) {
  for (int32_t lane = 0; lane < kVoiceLaneCount; ++lane) {
    if (gVoicePlayStates[lane].character != character) continue;
    f(kVoiceFirstSlot + lane);
    f(kVoiceFirstSlot + kVoiceBankChannels + lane);
  }
}

void CharacterMuteChanged() {
  const int32_t c = Character();
  // Only muting acts on voices that are sounding; switching a character back on does not bring
  // back a line that was faded out.
  if (!B().mute[kSettingsVoiceEntry + c]) return;
  ForVoicesOf(c, [](int32_t slot) {
    if (StreamChannel* channel = SoundSlotChannel(slot)) StartChannelFadeOut(channel, kVoiceFadeMs);
  });
}

void CharacterVolumeChanged() {
  const int32_t c = Character();
  const int32_t volume = B().volume[kSettingsVoiceEntry + c];
  ForVoicesOf(c, [volume](int32_t slot) { RampSlot(slot, volume); });
  // The system voice has a slot outside the lanes walked above, so it is ramped separately, and
  // only if it belongs to this character.
  if (gVoiceBankState.systemVoiceCharacter == c) RampSlot(kSystemVoiceSlot, volume);
}

void DisplayChanged() {
  // This flips the mode and does not set it, so a caller must first make sure that the wanted mode
  // differs from the present one, as ApplyChoice does.
  ToggleFullScreen();
  SystemScreenFullRedraw = 1;
}

void TextColourChanged() {
  MessageState& m = gMessageState;
  if (!m.messageActive) return;
  // With the option off the colour is 0; with it on, the colour is the read state of the current
  // message. The fill below gives it to the characters already on screen too.
  m.textColour = B().textColor ? IsMessageRead(static_cast<uint16_t>(m.messageNumber), 1) : 0;
  std::fill(std::begin(m.charColour), std::end(m.charColour), static_cast<uint8_t>(m.textColour));
}

void SkipTypeChanged() {
  if (B().skipType) gMessageState.skipOverChoice = 0;
}

void DeactivePlayChanged() {
  // The old system is destroyed before the new one is created with the changed option. Whatever
  // was playing ends with it, so music and effects are started again from their saved state.
  if (gSoundSystem) DestroySoundSystem(gSoundSystem);
  // While InputLock is set the option counts as 0, whatever is stored; the choice table shows it
  // by the same rule.
  gSoundSystem = CreateSoundSystem(MainWindow, InputLock ? 0 : B().deactivePlay);
  RestartSavedMusic();
  if (!B().mute[kEffectEntry]) RestartSavedSoundEffects();
}

void FontChanged() {
  // The cached bitmaps were drawn with the previous face, so they are dropped before the new font
  // is added. The sample text then starts over in the new face.
  FlushGlyphCacheBitmaps();
  // Go by the value and not by the name: a set useDefaultFont takes the face in fontName, a
  // cleared one takes the face from the resource string.
  AddGlyphCacheFont(B().useDefaultFont ? B().fontName : LoadResourceText(kDefaultFaceString));
  RestartSettingsSample();
}

void UseDefaultFontChanged() {
  if (!B().useDefaultFont) SetFontName(LoadResourceText(kDefaultFaceString));
  FontChanged();
}

void NextFont() {
  FontList& list = gFontList;
  B().useDefaultFont = 1;
  // Steps through the list in a ring: after the last font, or with none selected, it takes the
  // head. With an empty list selected stays null and no name is set.
  if (list.selected) list.selected = list.selected->next ? list.selected->next : list.head;
  else list.selected = list.head;
  if (list.selected) SetFontName(list.selected->face);
  FontChanged();
  SystemScreenFullRedraw = 1;
}

// --- The controls --------------------------------------------------------

// Choice groups: ids first..last stand for firstValue, firstValue + step,
// ...; `shown` is the value drawn as selected, `field` the value in force.
struct ChoiceGroup {
  // Counted from 0, like gSettingsScreenState.page. Ids repeat between the pages, so a lookup
  // needs both: id 1 is the display mode on page 0 and the music mute on page 1.
  int32_t page;
  int32_t first, last;
  // A step of -1 turns the order round: in the group 8..9 with first value 1, id 8 stands for 1
  // and id 9 for 0.
  int32_t firstValue, step;
  // A function and not a plain pointer, because the character controls lead to another array entry
  // whenever the selected character changes.
  int32_t* (*field)();
  // Null when the stored value is itself the one to show.
  int32_t (*shown)();
  // Runs after the field is written; null when storing the value is enough.
  void (*also)();
};

int32_t* DisplayMode() { return &B().displayMode; }
int32_t* MusicMute() { return &B().mute[kMusicEntry]; }
int32_t* MovieMute() { return &B().mute[kMovieEntry]; }
int32_t* EffectMute() { return &B().mute[kEffectEntry]; }
int32_t* SystemSoundMute() { return &B().mute[kSystemSoundEntry]; }
int32_t* CharacterMute() { return &B().mute[kSettingsVoiceEntry + Character()]; }

#define FIELD(name) [] { return &B().name; }
// The ranges of one page must not overlap, here or with the gauges: the search takes the first
// match, and choices are searched before gauges.
const ChoiceGroup kChoiceGroups[] = {
    {0, 1, 2, 0, 1, DisplayMode, [] { return B().displayMode != 0 ? 1 : 0; }, DisplayChanged},
    {0, 3, 7, 0, 1, FIELD(msgSpeed), [] { return static_cast<int32_t>(GetMessageSpeed()); }, RestartSettingsSample},
    {0, 8, 9, 1, -1, FIELD(textColor), nullptr, TextColourChanged},
    {0, 10, 11, 0, 1, FIELD(effectSkip), [] { return InputLock ? 0 : B().effectSkip; }, nullptr},
    {0, 12, 13, 1, -1, FIELD(skipType), nullptr, SkipTypeChanged},
    {0, 27, 28, 1, -1, FIELD(dialog), nullptr, nullptr},
    {0, 29, 30, 0, 1, FIELD(disableCursor), nullptr, nullptr},
    {0, 31, 32, 0, 1, FIELD(cursorHide), nullptr, nullptr},
    {0, 33, 35, 0, 1, FIELD(cursorTime), nullptr, nullptr},
    {0, 36, 37, 1, -1, FIELD(deactivePlay), [] { return InputLock ? 0 : B().deactivePlay; }, DeactivePlayChanged},
    {0, 60, 63, 0, 1, FIELD(rButtonMode), nullptr, nullptr},
    {0, 64, 65, 0, 1, FIELD(useDefaultFont), nullptr, UseDefaultFontChanged},
    {1, 1, 2, 0, 1, MusicMute, nullptr, MusicMuteChanged},
    {1, 14, 15, 0, 1, MovieMute, nullptr, nullptr},
    {1, 27, 28, 0, 1, EffectMute, nullptr, EffectMuteChanged},
    {1, 41, 42, 0, 1, SystemSoundMute, nullptr, nullptr},
    {1, 73, 74, 0, 1, FIELD(voiceSkip), nullptr, nullptr},
    {1, 85, 86, 0, 1, CharacterMute, nullptr, CharacterMuteChanged},
};

// Gauges: id first + k stands for low + k x unit; the keys step the value
// in force by unit, and past high it starts again at low.
struct GaugeGroup {
  int32_t page;
  int32_t first, last;
  // The number of ids has to match the number of steps, since a clicked value is not clamped:
  // 3..13 are eleven ids for 0 to 1000 by 100, and id 8 gives 0 + 5 x 100 = 500.
  int32_t low, high, unit;
  int32_t* (*field)();
  void (*also)();
};

int32_t* MusicVolume() { return &B().volume[kMusicEntry]; }
int32_t* MovieVolume() { return &B().volume[kMovieEntry]; }
int32_t* EffectVolume() { return &B().volume[kEffectEntry]; }
int32_t* SystemSoundVolume() { return &B().volume[kSystemSoundEntry]; }
int32_t* AllVoicesVolume() { return &B().volume[kSettingsAllVoicesEntry]; }
int32_t* CharacterVolume() { return &B().volume[kSettingsVoiceEntry + Character()]; }

const GaugeGroup kGaugeGroups[] = {
    {0, 15, 25, 1, 11, 1, FIELD(autoMsg), nullptr},
    {0, 38, 48, 1, 11, 1, FIELD(msgAlpha), nullptr},
    {0, 49, 59, 1, 11, 1, FIELD(logAlpha), nullptr},
    {1, 3, 13, 0, kMaxVolume, kVolumeStep, MusicVolume, MusicVolumeChanged},
    {1, 16, 26, 0, kMaxVolume, kVolumeStep, MovieVolume, nullptr},
    {1, 29, 39, 0, kMaxVolume, kVolumeStep, EffectVolume, EffectVolumeChanged},
    {1, 43, 53, 0, kMaxVolume, kVolumeStep, SystemSoundVolume, SystemSoundVolumeChanged},
    {1, 57, 67, 0, kMaxVolume, kVolumeStep, AllVoicesVolume, [] { SetAllVoiceVolumes(*AllVoicesVolume()); }},
    {1, 87, 97, 0, kMaxVolume, kVolumeStep, CharacterVolume, CharacterVolumeChanged},
};
#undef FIELD

const ChoiceGroup* FindChoice(int32_t page, int32_t id) {
  for (const ChoiceGroup& g : kChoiceGroups)
    if (g.page == page && id >= g.first && id <= g.last) return &g;
  return nullptr;
}

const GaugeGroup* FindGauge(int32_t page, int32_t id) {
  for (const GaugeGroup& g : kGaugeGroups)
    if (g.page == page && id >= g.first && id <= g.last) return &g;
  return nullptr;
}

int32_t ChoiceValue(const ChoiceGroup& g, int32_t id) { return g.firstValue + g.step * (id - g.first); }
// The shown value can differ from the stored one: with InputLock set, effectSkip shows as 0 even
// if 1 is stored.
int32_t ShownValue(const ChoiceGroup& g) { return g.shown ? g.shown() : *g.field(); }

// The keys move the focus on after a choice: to the next id of the group,
// the last one wrapping to the first; its cell is found in the grid.
void MoveFocusTo(int32_t id) {
  ScreenFocus& f = gSystemScreen.focus;
  const NavigationGrid& grid = kSettingsGrids[std::clamp(gSettingsScreenState.page, 0, 1)];
  for (int32_t r = 0; r < kGridRows; ++r)
    for (int32_t c = 0; c < kGridColumns; ++c)
      if (grid.cells[r][c] == id) {
        f = ScreenFocus{id, r, c};
        return;
      }
  // An id without a cell in the grid still takes the focus, but row and column keep their old
  // place.
  f.id = id;
}

int32_t NextInGroup(int32_t first, int32_t last, int32_t id) { return id >= last ? first : id + 1; }

bool ApplyChoice(const ChoiceGroup& g, int32_t id, bool byKeys) {
  const int32_t value = ChoiceValue(g, id);
  bool changed = false;
  // The follow-up pointer marks the display group. Any other row given DisplayChanged would take
  // this branch too, and its field would not be stored.
  if (g.also == DisplayChanged) {
    // The display follows the window's real state, which the switch keeps
    // in "DisplayMode".
    changed = (FullScreenMode != 0) != (value != 0);
    if (changed) DisplayChanged();
  } else if (int32_t* field = g.field(); *field != value) {
    *field = value;
    // The follow-ups read the setting back from the settings block, so the new value has to be
    // stored before they run.
    if (g.also) g.also();
    changed = true;
  }
  // The focus moves on even if the chosen value was already in force, so repeated key presses walk
  // round the group.
  if (byKeys) MoveFocusTo(NextInGroup(g.first, g.last, id));
  return changed;
}

bool ApplyGauge(const GaugeGroup& g, int32_t id, bool byKeys) {
  int32_t* field = g.field();
  const int32_t old = *field;
  if (byKeys) {
    // With the keys the id only picks the gauge; the step starts from the stored value, first
    // brought into range. On a volume gauge 900 becomes 1000, while both 950 and 1000 go past the
    // top and become 0.
    const int32_t v = std::clamp(old, g.low, g.high);
    *field = v + g.unit > g.high ? g.low : v + g.unit;
  } else {
    *field = g.low + (id - g.first) * g.unit;
  }
  // Choosing the mark already in force counts as no change, so neither the follow-up nor the
  // decide sound runs.
  if (*field == old) return false;
  if (g.also) g.also();
  return true;
}

void Toggle(int32_t* field) { *field = *field ? 0 : 1; }

void PlayTest(int32_t slot, const char* file, int32_t isVoice, int32_t volume) {
  CallEntry(gSoundEntryPoints.playSoundEffectOrVoice, slot, file, isVoice, volume, 0, 0, 0u, 0u, 0, 0);
}

// The requests of the buttons 106..108 go through the confirmation dialog.
void Ask(int32_t type, bool byKeys) { AskForRequest(type, !byKeys); }

void CloseBackToScene() {
  // CloseSettingsScreen only tests its argument against 0, so 300 here means that the clocks stay
  // paused while the transition to the scene begins.
  CloseSettingsScreen(300);
  TransitionBackToScene();
}

// Buttons 101..109 of both pages.
void ApplyButton(int32_t id, bool byKeys) {
  const bool fromTitle = GetVariable(kVarScreensAsFromTitle) != 0;
  switch (id) {
    case 101:
    case 102:
      // Ids 101 and 102 become pages 1 and 2, as SwitchSettingsPage counts from 1.
      SwitchSettingsPage(id - 100);
      return;
    case 103:
    case 104:
      // Closing with 0 resumes the clocks before the next screen is opened.
      CloseSettingsScreen(0);
      if (fromTitle) CallEntry(gSaveEntryPoints.markSaveLoadScreenRestricted);
      CallEntry(gSaveEntryPoints.openSaveLoadScreen, id == 103 ? kSaveLoadSave : kSaveLoadLoad,
                byKeys ? kOpenedByKeys : kOpenedByMouse);
      return;
    case 105:
      CloseSettingsScreen(0);
      CallEntry(gScreensEntryPoints.openShortcutMenu);
      return;
    case 106:
      // Nothing is reset here: the request flag is raised first and the dialog is put up after it.
      // Quitting and returning to the title follow the same order.
      gSystemRequestFlags.resetSettingsRequest = 1;
      Ask(kConfirmResetSettings, byKeys);
      return;
    case 107:
      gInputLink.quitRequest = 1;
      Ask(kConfirmQuit, byKeys);
      return;
    case 108:
      // When the screens were opened from the title there is nothing to confirm, so 108 goes
      // straight back, and 109 does nothing.
      if (fromTitle) {
        CloseBackToScene();
      } else {
        gSystemRequestFlags.returnToTitleRequest = 1;
        Ask(kConfirmReturnToTitle, byKeys);
      }
      return;
    case 109:
      if (!fromTitle) CloseBackToScene();
      return;
    default: return;
  }
}

// Page 1's controls besides the choices and gauges; true when one changed.
bool ApplyPage1(int32_t id) {
  switch (id) {
    case 14: Toggle(&B().selSkip); return true;
    case 26: Toggle(&B().selAuto); return true;
    // Reported as a change even if the list offers no other font.
    case 66: NextFont(); return true;
    default: return false;
  }
}

// Page 2's; true when one changed.
bool ApplyPage2(int32_t id, bool byKeys) {
  const int32_t c = Character();
  switch (id) {
    // The test sounds return false, which keeps the decide sound from playing along with them.
    // This one uses the system sound slot but the effect volume.
    case 40: PlayTest(kSystemSoundSlot, "TEST_SE.ogg", 0, B().volume[kEffectEntry]); return false;
    case 54: PlayTest(kSystemSoundSlot, "TEST_SYSSE.ogg", 0, B().volume[kSystemSoundEntry]); return false;
    case 68: PlayTest(kSystemVoiceChannel, "TEST_VOICE.ogg", 1, B().volume[kSettingsAllVoicesEntry]); return false;
    // The lower id of each pair passes 0 and unmutes, the upper passes 1 and mutes. The first
    // argument is 2 for all voices, or the voice class 0 or 1, in step with the enable rules in
    // Page2Enabled.
    case 55:
    case 56: SetCharacterVoiceMute(2, id - 55); return true;
    case 69:
    case 70: SetCharacterVoiceMute(0, id - 69); return true;
    case 71:
    case 72: SetCharacterVoiceMute(1, id - 71); return true;
    default: break;
  }
  if (id >= 75 && id <= 84) {
    // Compared before the selection is overwritten. Ids 75..84 stand for characters 0..9, and
    // picking another one redirects the character mute and volume controls.
    const bool changed = id - 75 != c;
    gSettingsScreenState.character = id - 75;
    if (byKeys) MoveFocusTo(NextInGroup(75, 84, id));
    return changed;
  }
  // Plays voice 0..2 of the selected character; no setting changes.
  if (id >= 98 && id <= 100) {
    PlaySystemVoice(c, id - 98);
    return false;
  }
  return false;
}

}  // namespace

int32_t IsSettingsChoiceSelected(int32_t page, int32_t id) {
  const ChoiceGroup* g = FindChoice(page, id);
  return g && ShownValue(*g) == ChoiceValue(*g, id) ? 1 : 0;
}

int32_t IsSettingsCheckSet(int32_t id) {
  switch (id) {
    case 14: return B().selSkip != 0;
    case 26: return B().selAuto != 0;
    // These ids also form a choice group on page 0; here the mark is read directly, so id 34 is
    // set when cursorTime is 1.
    case 33:
    case 34:
    case 35: return B().cursorTime == id - 33;
    default: return 0;
  }
}

int32_t SettingsCharacterClass(int32_t character) {
  // A character outside the table counts as class 0, so the result alone does not tell the two
  // apart.
  if (character < 0 || character >= kVoiceCharacterCount) return 0;
  return CharacterClassTable[character];
}

int32_t SettingsCharacterUnlocked(int32_t character) {
  if (character < 8) return 1;
  if (character > 9) return 0;
  // Character 8 reads the variable at kGameVariableCount and character 9 the one after it.
  return GetVariable(kGameVariableCount + character - 8) != 0;
}

void ApplySettingsControl(int32_t id, int32_t byKeyboard, platform::Window*) {
  SettingsScreenState& s = gSettingsScreenState;
  const bool byKeys = byKeyboard != 0;
  // A hit test result of 0 or -1 can be passed straight in and does nothing. Whether the control
  // is enabled is not tested here; the caller settles that beforehand.
  if (id <= 0) return;
  // Buttons return before the changed flag and the decide sound below; SwitchSettingsPage plays
  // that sound itself.
  if (id > 100) {
    ApplyButton(id, byKeys);
    return;
  }
  const int32_t page = std::clamp(s.page, 0, 1);
  bool changed = false;
  if (const ChoiceGroup* g = FindChoice(page, id)) {
    changed = ApplyChoice(*g, id, byKeys);
  } else if (const GaugeGroup* gauge = FindGauge(page, id)) {
    changed = ApplyGauge(*gauge, id, byKeys);
  } else {
    changed = page == 0 ? ApplyPage1(id) : ApplyPage2(id, byKeys);
  }
  if (!changed) return;
  // Stays set until the frame's draw step has drawn the screen and clears it.
  s.changed = 1;
  PlaySystemSound(kSoundDecide);
}
