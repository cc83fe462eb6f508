// Start-up of the engine on the demo game: from nothing to the first
// presented frame (window, devices, engine initialisation, one present),
// and the resident memory once started. The demo folder is the one the
// build made; the settings live in a temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/engine.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "app/win_main.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "platform/window.h"
#include "render/renderer_device.h"
#include "tools/lib/settings_install.h"

namespace {

long ResidentKiB() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long pages = 0, resident = 0;
  int got = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return got == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

void BM_StartupToFirstFrame(benchmark::State& state) {
  std::string home = (std::filesystem::temp_directory_path() / "brevalon-bench-startup").string();
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  if (InstallSettingsKey(BREVALON_DEMO_DIR, true, true, &error) == InstallResult::kError) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::string cwd = std::filesystem::current_path().string();
  long rss = 0;
  for (auto _ : state) {
    ResetShellGlobals();
    gSettingsBlock = {};
    if (!LoadSettings() || !platform::InitVideo()) {
      state.SkipWithError("settings or video");
      break;
    }
    if (!CreateMainWindow() || InitDevices(0) != 0 || !InitializeEngine(MainWindow, "START", 0) ||
        !PresentFrame(MainWindow)) {
      state.SkipWithError("start-up failed");
      break;
    }
    state.PauseTiming();
    rss = ResidentKiB();
    ShutdownEngine();
    ReleaseDevices();
    platform::DestroyWindow(MainWindow);
    MainWindow = nullptr;
    if (chdir(cwd.c_str()) != 0) break;
    state.ResumeTiming();
  }
  state.counters["resident_KiB"] = double(rss);
  std::filesystem::remove_all(home);
}

}  // namespace

BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
