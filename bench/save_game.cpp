// Saving and loading a game of a full scene (a 1280x720 background, two
// sprites with their masks, a message, the thumbnail held) against writing
// and reading the same number of bytes with one write and one read, in the
// same iterations. "save_vs_write" and "load_vs_read" are the ratios.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/save_folder.h"
#include "core/engine_records.h"
#include "core/surface_roles.h"
#include "core/settings_block.h"
#include "render/renderer_device.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"
#include "resources/archive_choice.h"
#include "save/slot_load.h"
#include "save/slot_save.h"
#include "script/instruction_groups.h"
#include "script/interpreter.h"
#include "script/script_loader.h"
#include "tools/lib/archive_writer.h"
#include "tools/lib/image_writer.h"
#include "tools/lib/script_assembler.h"

namespace {

using Clock = std::chrono::steady_clock;

// Absolute path of the work folder that mkdtemp makes. SetUpGame sets it before the first
// WriteArchiveFile, since the archives, the script and the plain reference file are all placed
// under it, and TearDownGame deletes the whole tree it names.
std::string gFolder;

// Prints the reason and aborts, so callers need no error return and the code after a failed check
// can rely on what was checked.
[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "bench_save_game: %s\n", what);
  std::abort();
}

// A short write counts as a failure too, so a truncated archive or script never reaches the
// loaders.
void WriteBytes(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) Fail("cannot write a file");
  std::fclose(f);
}

// A picture of random colours (so that it does not pack to nothing), or
// with `mask` an 8-bit mask.
std::string Picture(uint32_t w, uint32_t h, bool mask, std::mt19937* rng) {
  ImageWriterFrame f;
  f.width = w;
  f.height = h;
  // One byte per pixel for a mask, three for a colour picture: 300x600 gives 180,000 bytes as a
  // mask and 540,000 as colour.
  f.planes.resize(static_cast<size_t>(w) * h * (mask ? 1 : 3));
  // Keeping only the high four bits leaves 16 possible values per colour byte, 0x00 to 0xF0. A
  // mask is 0xFF throughout and draws nothing from the generator.
  for (uint8_t& b : f.planes) b = mask ? 0xFF : static_cast<uint8_t>((*rng)() & 0xF0);
  std::string out, error;
  if (!BuildImageContainer(mask ? ImageContainerKind::kIndexed8 : ImageContainerKind::kColour24, {f}, &out, &error))
    Fail(error.c_str());
  return out;
}

void WriteArchiveFile(const std::string& name, const std::vector<ArchiveInputMember>& members) {
  std::string bytes, error;
  if (!BuildArchive(members, &bytes, &error)) Fail(error.c_str());
  WriteBytes(gFolder + "/" + name, bytes);
}

// The order matters: the folder comes first because everything is written into it, then the device
// and empty slot tables, then the archives, and only then the script that names their pictures.
// The thumbnail comes last, after the script has been stepped. TearDownGame undoes this.
void SetUpGame() {
  // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
  // string literal.
  char templ[] = "/tmp/bench_save_XXXXXX";
  const char* made = mkdtemp(templ);
  if (!made || chdir(made) != 0) Fail("no work folder");
  gFolder = made;
  setenv("XDG_DATA_HOME", made, 1);
  ResetEngineRecords();
  RegisterInstructionGroups();
  std::snprintf(gSettingsBlock.installDir, sizeof gSettingsBlock.installDir, "%s", made);
  gSettingsBlock.installType = 1;
  ShutdownRenderer();
  gRendererState = RendererState{};
  gRendererState.PresentSlot = -1;
  if (SetUpSoftwareDevice(1280, 720, 32, 1) != 1) Fail("no device");
  ClearSurfaceSlotTables();
  CreateSaveFolder();

  // The fixed seed gives the same pictures on each run, so results from different runs stay
  // comparable.
  std::mt19937 rng(5);
  WriteArchiveFile(ResolveImageArchive("bg.vip"), {{"bg.vip", Picture(1280, 720, false, &rng)}});
  for (const char* name : {"ann", "ben"}) {
    char archive[64];
    // The engine's own resolver names the archive, so the file is written under the name that
    // resolver gives for the sprite.
    ResolveCellArchive((std::string(name) + ".vip").c_str(), archive, sizeof archive);
    WriteArchiveFile(archive, {{std::string(name) + ".vip", Picture(300, 600, false, &rng)},
                               {std::string(name) + ".msk", Picture(300, 600, true, &rng)}});
  }
  AssembledScript script;
  std::string error;
  const char* source =
      "BACKGROUND 0, 0, 0, 0, \"bg\"\n"
      "SPRITE 0, 100, 120, 0, 0, 0, \"ann\"\n"
      "SPRITE 1, 700, 120, 0, 0, 0, \"ben\"\n"
      "YIELD\nYIELD\n";
  if (!AssembleScript(source, "s.src", &script, &error)) Fail(error.c_str());
  WriteBytes(gFolder + "/s.vsc", BuildScriptFile(script));
  if (LoadScript("s") != 1) Fail("the script does not load");
  StepScript(1000, 0);
  // The frame the thumbnail is taken from, as start-up makes it.
  if (!CreateSurfaceSlot(FrameSlot, 1280, 720) || CaptureFrameThumbnail() != 1) Fail("no thumbnail");
}

void TearDownGame() {
  FreeHeldThumbnail();
  ShutdownRenderer();
  // Leave the folder before deleting it, so that the process is not left with a removed working
  // directory.
  if (chdir("/") != 0) Fail("cannot leave the work folder");
  std::filesystem::remove_all(gFolder);
}

// The reference: the same bytes with one write (made as durable as the
// save makes its file), and read back with one read.
void WriteOnce(const std::string& path, const std::vector<uint8_t>& bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) Fail("cannot write");
  // The flush falls inside the timed span, so write_ms includes it and not just the copy into the
  // page cache.
  fsync(fd);
  close(fd);
}
// Reads exactly bytes->size() bytes, so the caller must size the vector beforehand; anything
// shorter ends the run.
void ReadOnce(const std::string& path, std::vector<uint8_t>* bytes) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0 || read(fd, bytes->data(), bytes->size()) != static_cast<ssize_t>(bytes->size())) Fail("cannot read");
  close(fd);
}

void BM_SaveAndLoadGame(benchmark::State& state) {
  SetUpGame();
  // This untimed save creates the file whose size sets the length of the reference buffer, and it
  // means that the timed saves find slot 1, 0 already written.
  if (SaveGame(1, 0) != 1) Fail("the first save failed");
  const std::string saved = SlotSavePath(1, 0);
  // Only the length is taken from the save: the buffer holds zeros, and the plain file is written
  // from it and read back into it.
  std::vector<uint8_t> bytes(std::filesystem::file_size(saved));
  const std::string plain = gFolder + "/plain.bin";
  double tSave = 0, tWrite = 0, tLoad = 0, tRead = 0;
  for (auto _ : state) {
    // Five clock readings cut each iteration into four adjoining spans: save, write, load, read.
    // Each read-back needs the file written earlier in the same iteration.
    auto a = Clock::now();
    if (SaveGame(1, 0) != 1) state.SkipWithError("save failed");
    auto b = Clock::now();
    WriteOnce(plain, bytes);
    auto c = Clock::now();
    if (LoadGame(1, 0) != 1) state.SkipWithError("load failed");
    auto d = Clock::now();
    ReadOnce(plain, &bytes);
    auto e = Clock::now();
    tSave += std::chrono::duration<double>(b - a).count();
    tWrite += std::chrono::duration<double>(c - b).count();
    tLoad += std::chrono::duration<double>(d - c).count();
    tRead += std::chrono::duration<double>(e - d).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["bytes"] = static_cast<double>(bytes.size());
  state.counters["save_ms"] = tSave * 1000 / n;
  state.counters["write_ms"] = tWrite * 1000 / n;
  state.counters["load_ms"] = tLoad * 1000 / n;
  state.counters["read_ms"] = tRead * 1000 / n;
  // The ratios come from the summed times, so the iteration count cancels out. With 20 iterations,
  // 0.6 s of saving and 0.2 s of writing give save_ms 30, write_ms 10 and a ratio of 3.
  state.counters["save_vs_write"] = tSave / tWrite;
  state.counters["load_vs_read"] = tLoad / tRead;
  TearDownGame();
}
// The framework's own time column covers all four spans of an iteration together; the separate
// figures are in the counters.
BENCHMARK(BM_SaveAndLoadGame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
