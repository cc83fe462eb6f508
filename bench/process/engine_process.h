// The engine as a player runs it, for the process benchmarks: a virtual X
// display (Xvfb, unless DISPLAY names one), a private home with the demo
// game installed, and programs started as new processes with the present
// probe loaded, whose presents are read back from a pipe.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "present_record.h"
#include "tools/lib/settings_install.h"

extern char** environ;

namespace bench_process {

inline int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
  // The program's environment is ours with `extraEnv` ("NAME=value")
  // replacing any variable of the same name.
  auto nameOf = [](const std::string& e) { return e.substr(0, e.find('=')); };
  std::vector<std::string> env(extraEnv);
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    bool replaced = false;
    for (const std::string& x : extraEnv) replaced = replaced || nameOf(x) == nameOf(entry);
    if (!replaced) env.push_back(entry);
  }
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

inline void KillAndReap(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// Xvfb on a free display number, unless DISPLAY is set.
struct VirtualDisplay {
  pid_t pid = -1;
  bool Start() {
    if (std::getenv("DISPLAY")) return true;
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid = Spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1920x1080x24", "-nolisten",
                 "tcp"},
                {});
    close(fds[1]);
    std::string number;
    char c;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (pid < 0 || number.empty()) return false;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
  }
  ~VirtualDisplay() {
    if (pid > 0) {
      KillAndReap(pid);
      unsetenv("DISPLAY");
    }
  }
};

// Settings, saves and the runtime folder in a temporary home; the demo game
// installed there without the start-up dialog.
struct DemoHome {
  std::string root;
  bool Install(std::string* error) {
    char dir[] = "/tmp/brevalon-bench-XXXXXX";
    if (!mkdtemp(dir)) return false;
    root = dir;
    for (const char* sub : {"/config", "/data", "/run"}) std::filesystem::create_directories(root + sub);
    std::filesystem::permissions(root + "/run", std::filesystem::perms::owner_all);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
    return InstallSettingsKey(BREVALON_DEMO_DIR, true, true, error) != InstallResult::kError;
  }
  ~DemoHome() {
    std::error_code ignored;
    if (!root.empty()) std::filesystem::remove_all(root, ignored);
  }
};

// The display and the home together, as a player's start finds them.
struct PlayerSetting {
  VirtualDisplay display;
  DemoHome home;
  std::string error;
  bool Start() { return display.Start() && home.Install(&error); }
};

// A program started with the present probe loaded.
struct ProbedProcess {
  pid_t pid = -1;
  int fd = -1;
  int64_t startNs = 0;  // just before the process was made

  bool Start(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    // The write end is the child's: inherited across the exec.
    fcntl(fds[1], F_SETFD, 0);
    startNs = MonotonicNs();
    pid = Spawn(args, {"LD_PRELOAD=" BREVALON_PRESENT_PROBE, std::string(kPresentProbeFdVariable) + "=" +
                                                                  std::to_string(fds[1]),
                       "LANG=ja_JP.UTF-8", "LC_ALL=", "LC_MESSAGES=", "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"});
    close(fds[1]);
    fd = fds[0];
    return pid > 0;
  }
  // The next present, waiting up to `timeoutMs`; false on timeout or when
  // the program ended.
  bool Next(PresentRecord* r, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    return read(fd, r, sizeof *r) == static_cast<ssize_t>(sizeof *r);
  }
  // Processor time of all the process's threads so far, in seconds.
  double CpuSeconds() const {
    FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!f) return 0;
    char buffer[1024];
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    buffer[n] = '\0';
    // Fields after the command name, which ends at the last ')'.
    const char* p = std::strrchr(buffer, ')');
    unsigned long utime = 0, stime = 0;
    if (!p || std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
      return 0;
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  int64_t ResidentKiB() const {
    FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/statm").c_str(), "r");
    if (!f) return 0;
    long pages = 0, resident = 0;
    const int got = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return got == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
  }
  ~ProbedProcess() {
    KillAndReap(pid);
    if (fd >= 0) close(fd);
  }
};

}  // namespace bench_process
