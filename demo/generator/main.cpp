// demo-generator OUTDIR SCRIPTDIR: draws the demo game's pictures, assembles
// its scripts and packs everything into the archives of an installation
// folder.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "demo_files.h"
#include "resources/archive_choice.h"
#include "tools/lib/archive_writer.h"
#include "tools/lib/script_assembler.h"

namespace fs = std::filesystem;

namespace {

// Returns 1 so that main can print the message and end with a failing exit status in one
// statement.
int Fail(const std::string& message) {
  std::fprintf(stderr, "demo-generator: %s\n", message.c_str());
  return 1;
}

// Looks only at the folder itself, not at subfolders, and matches the extension exactly, so
// "a.vss" becomes the member "a.vsc" while "a.VSS" is passed over. The first script that doesn't
// assemble ends the run; those before it are already in `files`.
bool AddScripts(const fs::path& dir, std::vector<DemoFile>* files, std::string* error) {
  std::vector<fs::path> sources;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".vss") sources.push_back(entry.path());
  // Directory iteration has no specified order; sorting keeps the member order the same from run
  // to run.
  std::sort(sources.begin(), sources.end());
  for (const fs::path& src : sources) {
    std::ifstream in(src, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    AssembledScript script;
    if (!AssembleScript(text.str(), src.filename().string(), &script, error)) return false;
    files->push_back({src.stem().string() + ".vsc", BuildScriptFile(script)});
  }
  return true;
}

// Replaces an existing file. If the open fails, the stream stays in its failed state, the write
// does nothing and the result is false.
bool WriteFile(const fs::path& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), std::streamsize(data.size()));
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: demo-generator OUTDIR SCRIPTDIR");
  fs::path out = argv[1];
  std::error_code ec;
  fs::create_directories(out, ec);

  std::string error;
  std::vector<DemoFile> pictures, cells, scripts;
  if (!AddSystemPictures(&pictures, &error) || !AddScenePictures(&pictures, &error)) return Fail(error);
  if (!AddWindowPictures(&pictures, &error)) return Fail(error);
  if (!AddTownScenePictures(&pictures, &cells, &error)) return Fail(error);
  if (!AddDialogPictures(&pictures, &error)) return Fail(error);
  if (!AddBacklogPictures(&pictures, &error)) return Fail(error);
  if (!AddSaveLoadPictures(&pictures, &error)) return Fail(error);
  if (!AddMenuPictures(&pictures, &error)) return Fail(error);
  if (!AddTransitionPictures(&pictures, &error)) return Fail(error);
  if (!AddTownMapPictures(&pictures, &error)) return Fail(error);
  // The movies go straight into the output folder rather than into a list, so the folder has to be
  // created before this call.
  if (!AddMoviePictures(&pictures, &error) || !WriteDemoMovies(out.string(), &error)) return Fail(error);
  if (!AddSettingsPictures(&pictures, &error)) return Fail(error);
  if (!AddGlossaryPictures(&pictures, &error)) return Fail(error);
  if (!AddScripts(argv[2], &scripts, &error)) return Fail(error);
  std::vector<DemoFile> voices;
  if (!AddVoiceSounds(&voices, &error)) return Fail(error);
  std::vector<DemoFile> music, effects;
  if (!AddMusic(&music, &error) || !AddSoundEffects(&effects, &error)) return Fail(error);
  // Appends to both lists, so it has to run before either is packed; its sounds follow the members
  // added above.
  if (!AddSettingsSounds(&effects, &voices, &error)) return Fail(error);
  std::vector<DemoFile> chips;
  if (!AddDialogChipPictures(&chips, &error)) return Fail(error);
  std::vector<DemoFile> effectFiles;
  if (!AddFairyPictures(&effectFiles, &error)) return Fail(error);
  if (!AddMatAnimations(&effectFiles, &error)) return Fail(error);

  // Keyed by archive file name, so lists that resolve to the same name share one archive. Keys are
  // case-sensitive: a different spelling would start a separate archive.
  std::map<std::string, std::vector<ArchiveInputMember>> archives;
  // The name is copied but the data is moved out, here and in the loops below, so the lists can't
  // be used for their contents afterwards.
  for (DemoFile& f : pictures) archives[ResolveImageArchive(f.name.c_str())].push_back({f.name, std::move(f.data)});
  for (DemoFile& f : cells) {
    char archive[kCellArchiveNameSize];
    ResolveCellArchive(f.name.c_str(), archive, sizeof archive);
    // The map key is a string of its own, so the local buffer can go out of scope after each cell.
    archives[archive].push_back({f.name, std::move(f.data)});
  }
  for (DemoFile& f : scripts) archives["QOR.ARC"].push_back({f.name, std::move(f.data)});
  for (DemoFile& f : voices) archives["voice.arc"].push_back({f.name, std::move(f.data)});
  for (DemoFile& f : music) archives["bgm.arc"].push_back({f.name, std::move(f.data)});
  for (DemoFile& f : effects) archives["se.arc"].push_back({f.name, std::move(f.data)});
  for (DemoFile& f : chips) archives["Chip_3D.arc"].push_back({f.name, std::move(f.data)});
  for (DemoFile& f : effectFiles) archives["effect.arc"].push_back({f.name, std::move(f.data)});

  // Runs in name order and builds each archive in memory before opening its file. A failure stops
  // here, with the archives earlier in that order already written.
  for (const auto& [name, members] : archives) {
    std::string bytes;
    if (!BuildArchive(members, &bytes, &error)) return Fail(name + ": " + error);
    if (!WriteFile(out / name, bytes)) return Fail("cannot write " + (out / name).string());
  }
  if (!WriteFile(out / "pan.dat", BuildDemoPanTable())) return Fail("cannot write pan.dat");
  if (!WriteFile(out / "tips.dat", BuildDemoTips())) return Fail("cannot write tips.dat");
  return 0;
}
