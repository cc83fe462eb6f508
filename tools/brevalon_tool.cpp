// brevalon-tool: writes and inspects the engine's data files.
#include <clocale>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/tool_command.h"

namespace {

std::vector<ToolCommand>& Commands() {
  // The list is built on the first call, so a registrar in another source file can add to it
  // during static initialization, in whatever order the files are initialized.
  static std::vector<ToolCommand> commands;
  return commands;
}

void PrintUsage(FILE* out) {
  std::fprintf(out, "usage: brevalon-tool COMMAND [ARGS...]\n\ncommands:\n");
  for (const ToolCommand& c : Commands()) std::fprintf(out, "  %s %s\n", c.name, c.usage);
}

}  // namespace

ToolCommandRegistrar::ToolCommandRegistrar(const char* name, const char* usage, ToolCommandFn run) {
  Commands().push_back({name, usage, run});
}

// Returns 1 so that a command can report and fail in one return statement. main drops this value
// for an unknown command and exits with 2.
int ToolError(const std::string& message) {
  std::fprintf(stderr, "brevalon-tool: %s\n", message.c_str());
  return 1;
}

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  // Help that was asked for goes to stdout with exit code 0; a missing command gets the same text
  // on stderr with exit code 2.
  if (argc < 2 || std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0) {
    PrintUsage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  for (const ToolCommand& c : Commands()) {
    // The handler doesn't see the program or command name: "pack d o.arc" passes {"d", "o.arc"}.
    if (std::strcmp(c.name, argv[1]) == 0) return c.run(std::vector<std::string>(argv + 2, argv + argc));
  }
  ToolError(std::string("unknown command '") + argv[1] + "'");
  PrintUsage(stderr);
  return 2;
}
