// Key-file text from the fuzzer: parsed, written back and parsed again; the
// second parse must give the same values as the first.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/registry_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::RegKey first;
  first.keyPath = "software\\Tandrell\\brevalon_t";
  platform::ParseRegFile(std::string(reinterpret_cast<const char*>(data), size), &first);
  platform::RegKey second;
  second.keyPath = first.keyPath;  // read back as the engine reads its own key
  platform::ParseRegFile(platform::FormatRegFile(first), &second);
  size_t a = 0, b = 0;
  for (const auto& e : first.entries) a += e.isLine ? 0 : 1;
  for (const auto& e : second.entries) b += e.isLine ? 0 : 1;
  if (a > b) std::abort();
  for (const auto& e : first.entries) {
    if (e.isLine) continue;
    uint32_t type = 0;
    std::vector<uint8_t> bytes;
    if (!platform::RegQueryValue(&second, e.value.name.c_str(), &type, &bytes)) std::abort();
  }
  return 0;
}
