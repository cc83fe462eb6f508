// The files of the demo game, before they are packed into archives.
#pragma once

#include <string>
#include <vector>

struct DemoFile {
  std::string name;  // member name, e.g. "clkwait.vip"
  std::string data;
};

class Canvas;

// Adds "<base>.vip" (and "<base>.msk" when withMask) made of the canvases.
bool AddPicture(std::vector<DemoFile>* files, const std::string& base, const std::vector<Canvas>& frames,
                bool withMask, std::string* error);

// The pictures and masks the engine loads at start-up.
bool AddSystemPictures(std::vector<DemoFile>* files, std::string* error);
// The weather sheets and the scene effects' pictures and masks.
bool AddEffectPictures(std::vector<DemoFile>* files, std::string* error);
// The fairy's sparkles, for "effect.arc".
bool AddFairyPictures(std::vector<DemoFile>* files, std::string* error);
// The effects tour's frame animation, for "effect.arc".
bool AddMatAnimations(std::vector<DemoFile>* files, std::string* error);
// The scenes' backgrounds and sprites.
bool AddScenePictures(std::vector<DemoFile>* files, std::string* error);
// The transition tour's scenes and rule masks.
bool AddTransitionPictures(std::vector<DemoFile>* files, std::string* error);
// The town scene: its background into `files`, its sprites and the lamp's
// animation into `cellFiles` (packed into the sprite-cell archives).
bool AddTownScenePictures(std::vector<DemoFile>* files, std::vector<DemoFile>* cellFiles, std::string* error);
// The message window's style pictures and masks.
bool AddWindowPictures(std::vector<DemoFile>* files, std::string* error);
// The backlog screen's pictures, masks and hit map, and its name plate.
bool AddBacklogPictures(std::vector<DemoFile>* files, std::string* error);
// The menus' pictures, masks and hit maps.
bool AddMenuPictures(std::vector<DemoFile>* files, std::string* error);
// The confirmation dialog's pictures, masks and hit map.
bool AddDialogPictures(std::vector<DemoFile>* files, std::string* error);
// The 3D pass's pictures for "Chip_3D.arc": the Yes/No overlays and their filter.
bool AddDialogChipPictures(std::vector<DemoFile>* files, std::string* error);
// The save/load screen's two forms: pictures, masks and hit maps.
bool AddSaveLoadPictures(std::vector<DemoFile>* files, std::string* error);
// The settings screen's pictures, masks and page hit maps; its test sounds
// (for "se.arc") and its test voice and sample clips (for "voice.arc").
bool AddSettingsPictures(std::vector<DemoFile>* files, std::string* error);
bool AddSettingsSounds(std::vector<DemoFile>* effects, std::vector<DemoFile>* voices, std::string* error);
// The voices of the spoken messages, for "voice.arc".
bool AddVoiceSounds(std::vector<DemoFile>* files, std::string* error);
// The voice-pan table "pan.dat" of the speakers' sprites.
std::string BuildDemoPanTable();
// The music ("bgm.arc") and the sound effects with the system sounds ("se.arc").
bool AddMusic(std::vector<DemoFile>* files, std::string* error);
bool AddSoundEffects(std::vector<DemoFile>* files, std::string* error);
// The town map: its picture, hit mask and ".tbl", and the two places' scenes.
bool AddTownMapPictures(std::vector<DemoFile>* files, std::string* error);
// The glossary's list and page screens: pictures, masks and hit maps.
bool AddGlossaryPictures(std::vector<DemoFile>* files, std::string* error);
// The glossary "tips.dat" of the words the story unlocks.
std::string BuildDemoTips();
// The movies (written loose into `folder`) and the inset movie's mask.
bool WriteDemoMovies(const std::string& folder, std::string* error);
bool AddMoviePictures(std::vector<DemoFile>* files, std::string* error);
