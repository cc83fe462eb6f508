// brevalon-tool pack / list / extract: archive files from and to folders.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/text_codec.h"
#include "tools/lib/archive_writer.h"
#include "tools/tool_command.h"

namespace {

int RunPack(const std::vector<std::string>& args) {
  if (args.size() != 2) return ToolError("usage: pack DIR OUT.arc");
  std::string error;
  if (!PackFolder(args[0], args[1], &error)) return ToolError(error);
  return 0;
}

int RunList(const std::vector<std::string>& args) {
  if (args.size() != 1) return ToolError("usage: list A.arc");
  std::vector<ArchiveListedMember> members;
  std::string error;
  if (!ListArchiveFile(args[0], &members, &error)) return ToolError(error);
  for (const ArchiveListedMember& m : members) {
    // Member names are held in CP932 and converted to UTF-8 for printing. The columns are name,
    // size and offset, separated by tabs.
    std::printf("%s\t%u\t%u\n", platform::Cp932ToUtf8(m.name).c_str(), m.size, m.offset);
  }
  return 0;
}

int RunExtract(const std::vector<std::string>& args) {
  if (args.size() != 2 && args.size() != 3) return ToolError("usage: extract A.arc NAME [OUT]");
  std::string data;
  std::string error;
  // The name is typed as UTF-8, so it is converted to CP932, the reverse of what the listing does,
  // before the lookup. A name copied from the listing can be passed here.
  if (!ExtractArchiveMember(args[0], platform::Utf8ToCp932(args[1]), &data, &error)) {
    return ToolError(error);
  }
  // Without OUT, the file takes NAME as typed, in UTF-8, not the CP932 form used for the lookup.
  const std::string outPath = args.size() == 3 ? args[2] : args[1];
  std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  // A failed open leaves the stream in a failed state and write does not clear it, so this test
  // also covers a path that could not be opened.
  if (!out) return ToolError("cannot write " + outPath);
  return 0;
}

// Constructing these globals puts the handlers into the table that main searches.
ToolCommandRegistrar gPackCommand("pack", "DIR OUT.arc", RunPack);
ToolCommandRegistrar gListCommand("list", "A.arc", RunList);
ToolCommandRegistrar gExtractCommand("extract", "A.arc NAME [OUT]", RunExtract);

}  // namespace
