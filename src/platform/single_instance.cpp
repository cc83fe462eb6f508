/*
 * Decides by an flock on a file in the runtime folder whether this process is the first copy, and
 * passes later starts on to it through a Unix socket. AcquireSingleInstance takes the lock before
 * it touches the socket: the winner listens, and a loser connects once and gives up.
 * TakeRaiseRequest then polls the winner's listener. The folder lock works the same way without a
 * socket.
 */
#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/files.h"

namespace platform {
namespace {

int gLockFd = -1;
int gListenFd = -1;

// A file name made from the title: its bytes hashed, so that any title gives
// a short, safe name.
std::string BaseName(const std::string& name) {
  size_t h = std::hash<std::string>{}(name);
  char buf[64];
  std::snprintf(buf, sizeof buf, "brevalon-%016zx", h);
  return buf;
}

bool FillAddress(const std::string& path, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  // The path and its terminating zero must both fit, so a path exactly as long as sun_path is
  // refused.
  if (path.size() >= sizeof addr->sun_path) return false;
  std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
  return true;
}

void AskFirstToRaise(const std::string& socketPath) {
  sockaddr_un addr;
  if (!FillAddress(socketPath, &addr)) return;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    const char msg[] = "raise\n";
    ssize_t ignored = write(fd, msg, sizeof msg - 1);
    (void)ignored;
  }
  close(fd);
}

void Listen(const std::string& socketPath) {
  sockaddr_un addr;
  if (!FillAddress(socketPath, &addr)) return;
  // A socket file left by an ended process would make bind fail. Only the holder of the lock gets
  // here, so the name is its own to replace.
  unlink(socketPath.c_str());
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0) {
    close(fd);
    return;
  }
  chmod(socketPath.c_str(), 0600);
  gListenFd = fd;
}

}  // namespace

std::string RuntimeFolder() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (dir && *dir) return dir;
  dir = std::getenv("TMPDIR");
  if (dir && *dir) return dir;
  return "/tmp";
}

InstanceResult AcquireSingleInstance(const std::string& nameUtf8) {
  std::string base = RuntimeFolder() + "/" + BaseName(nameUtf8);
  std::string lockPath = base + ".lock";
  std::string socketPath = base + ".sock";
  int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return InstanceResult::kFirst;
  // The kernel drops the lock when the process ends, even by a crash, so a leftover lock file
  // blocks nobody.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    AskFirstToRaise(socketPath);
    return InstanceResult::kAnother;
  }
  // The lock lasts as long as the process; it is never released by hand.
  gLockFd = fd;
  Listen(socketPath);
  return InstanceResult::kFirst;
}

bool AcquireFolderLock(const std::string& folderUtf8) {
  if (folderUtf8.empty() || !CreateFolders(folderUtf8)) return true;
  int fd = open((folderUtf8 + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  // Held for the life of the process, as the instance lock is.
  return true;
}

// Each accepted connection is one request, whatever bytes it carries; the non-blocking listener
// returns at once when none waits.
bool TakeRaiseRequest() {
  if (gListenFd < 0) return false;
  int client = accept4(gListenFd, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) return false;
  close(client);
  return true;
}

}  // namespace platform
