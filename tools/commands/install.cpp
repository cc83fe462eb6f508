// brevalon-tool install: does the installer's job for a game folder.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/lib/settings_install.h"
#include "tools/tool_command.h"

namespace {

int RunInstall(const std::vector<std::string>& args) {
  std::string dir;
  bool force = false, disableDialog = false;
  for (const std::string& a : args) {
    if (a == "--force") force = true;
    else if (a == "--no-dialog") disableDialog = true;
    else if (!a.empty() && a[0] == '-') return ToolError("install: unknown option '" + a + "'");
    else if (dir.empty()) dir = a;
    else return ToolError("install: more than one folder given");
  }
  if (dir.empty()) return ToolError("install: usage: install DIR [--force] [--no-dialog]");
  std::string message;
  // Settings that were left alone count as success: the message goes to stdout and the exit code
  // is 0. Only kError leaves the switch, to reach the error return after it.
  switch (InstallSettingsKey(dir, force, disableDialog, &message)) {
    case InstallResult::kCreated:
    case InstallResult::kLeftAlone:
      std::printf("%s\n", message.c_str());
      return 0;
    case InstallResult::kError: break;
  }
  return ToolError("install: " + message);
}

ToolCommandRegistrar reg("install", "DIR [--force] [--no-dialog]", RunInstall);

}  // namespace
