// Subcommands of brevalon-tool. A command file registers its commands with
// a static ToolCommandRegistrar.
#pragma once

#include <string>
#include <vector>

using ToolCommandFn = int (*)(const std::vector<std::string>& args);

struct ToolCommand {
  const char* name;
  const char* usage;  // arguments, shown by "brevalon-tool help"
  ToolCommandFn run;
};

struct ToolCommandRegistrar {
  ToolCommandRegistrar(const char* name, const char* usage, ToolCommandFn run);
};

// Prints "brevalon-tool: <message>" to standard error; returns 1 for use as
// an exit status.
int ToolError(const std::string& message);
