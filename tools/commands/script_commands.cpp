// brevalon-tool assemble / disassemble: script files from and to their
// readable source form.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/lib/script_assembler.h"
#include "tools/lib/script_disassembler.h"
#include "tools/tool_command.h"

namespace {

// Splits off the "--plain" switch (files without the body scrambling).
std::vector<std::string> TakePlainSwitch(const std::vector<std::string>& args, bool* plain) {
  std::vector<std::string> rest;
  *plain = false;
  // The switch may stand anywhere and be repeated; the other arguments keep their order, so
  // callers can count and index them as if it had not been given.
  for (const std::string& a : args) {
    if (a == "--plain") {
      *plain = true;
    } else {
      rest.push_back(a);
    }
  }
  return rest;
}

int RunAssemble(const std::vector<std::string>& all) {
  bool plain = false;
  std::vector<std::string> args = TakePlainSwitch(all, &plain);
  if (args.size() != 2) return ToolError("usage: assemble SRC OUT.vsc [--plain]");
  std::string error;
  // The argument tells whether the body is scrambled, the opposite of plain, so without the switch
  // the scrambled form is written.
  if (!AssembleScriptFile(args[0], args[1], !plain, &error)) {
    // The assembler's text is printed as it comes, without the prefix and line end that ToolError
    // would add.
    std::fputs(error.c_str(), stderr);
    return 1;
  }
  return 0;
}

int RunDisassemble(const std::vector<std::string>& all) {
  bool plain = false;
  std::vector<std::string> args = TakePlainSwitch(all, &plain);
  if (args.size() != 1 && args.size() != 2) return ToolError("usage: disassemble IN.vsc [OUT.txt] [--plain]");
  // Binary mode keeps the script bytes from being changed by line-end translation on platforms
  // that do it.
  std::ifstream in(args[0], std::ios::binary);
  if (!in) return ToolError("cannot open " + args[0]);
  std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  AssembledScript script;
  std::string error;
  // The file is split into its parts first, with the same inverted flag as in RunAssemble, because
  // the disassembler works on an AssembledScript and not on raw file bytes.
  if (!SplitScriptFile(file, !plain, &script, &error)) return ToolError(args[0] + ": " + error);
  std::string text = DisassembleScript(script);
  // With no OUT the text goes to stdout. It is written by length, so a zero byte in it would not
  // cut it short.
  if (args.size() == 1) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  std::ofstream out(args[1], std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes the buffered text, so a write that fails only at that point still shows in the
  // test below.
  out.close();
  if (!out) return ToolError("cannot write " + args[1]);
  return 0;
}

ToolCommandRegistrar gAssembleCommand("assemble", "SRC OUT.vsc [--plain]", RunAssemble);
ToolCommandRegistrar gDisassembleCommand("disassemble", "IN.vsc [OUT.txt] [--plain]", RunDisassemble);

}  // namespace
