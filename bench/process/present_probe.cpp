// Loaded with LD_PRELOAD into the engine (or the bare SDL program) by the
// process benchmarks: every SDL_RenderPresent is passed on to SDL and then
// reported as a PresentRecord on the pipe named by the environment. The
// pipe is written without blocking; records that do not fit are dropped.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "present_record.h"

namespace {

int ProbeFd() {
  const char* value = std::getenv(kPresentProbeFdVariable);
  if (!value) return -1;
  int fd = std::atoi(value);
  if (fd < 0 || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) return -1;
  return fd;
}

int64_t ResidentKiB() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long pages = 0, resident = 0;
  const int got = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return got == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  using Present = void (*)(SDL_Renderer*);
  static const Present real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  static const int fd = ProbeFd();
  static int32_t count = 0;
  if (real) real(renderer);
  if (fd < 0) return;
  PresentRecord r{};
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  r.monotonicNs = int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
  r.count = ++count;
  if (count == 1) {
    r.residentKiB = ResidentKiB();
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0 && info.name)
      std::strncpy(r.renderer, info.name, sizeof r.renderer - 1);
    SDL_GetRendererOutputSize(renderer, &r.width, &r.height);
  }
  if (write(fd, &r, sizeof r) != static_cast<ssize_t>(sizeof r)) {
    // The reader is behind: this record is dropped.
  }
}
