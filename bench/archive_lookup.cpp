// Looking members up in an archive of 10,000 members, by the engine's
// reader (open, search, close) as every image and sound load does.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "resources/archive.h"
#include "tools/lib/archive_writer.h"

namespace {

// Three benchmarks share one archive, written to a temporary folder on first use and deleted at
// program exit. The first two time lookups of present and absent members, and the third asks for
// the archive under a name in other case. Every iteration opens a stream and closes it again, so
// no open stream carries over.
constexpr int kMembers = 10000;

struct BenchArchive {
  std::string folder;
  std::vector<std::string> names;

  BenchArchive() {
    char templ[] = "/tmp/bench_archive_XXXXXX";
    // mkdtemp fills in the X characters in place, so the template has to be a writable array.
    const char* made = mkdtemp(templ);
    if (made == nullptr) std::abort();
    folder = made;
    std::vector<ArchiveInputMember> members;
    for (int i = 0; i < kMembers; ++i) {
      // Member 27 becomes "m00027_b.vip": 12 characters and the terminator, well within the
      // buffer.
      char name[32];
      std::snprintf(name, sizeof name, "m%05d_%c.%s", i, 'a' + i % 26, i % 2 ? "vip" : "msk");
      names.push_back(name);
      members.push_back({name, std::string(16, static_cast<char>(i))});
    }
    std::string bytes, error;
    if (!BuildArchive(members, &bytes, &error)) std::abort();
    FILE* f = std::fopen((folder + "/bench.arc").c_str(), "wb");
    if (f == nullptr) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  ~BenchArchive() {
    // The file goes first, because rmdir removes only an empty folder.
    std::remove((folder + "/bench.arc").c_str());
    rmdir(folder.c_str());
  }
};

BenchArchive& Archive() {
  static BenchArchive archive;
  return archive;
}

void BM_ArchiveLookup(benchmark::State& state) {
  BenchArchive& a = Archive();
  size_t i = 0;
  for (auto _ : state) {
    // 7919 shares no factor with 10,000, so the index jumps about (0, 7919, 5838, 3757) yet visits
    // every member once per 10,000 iterations.
    const std::string& name = a.names[(i * 7919) % a.names.size()];
    ArchiveEntryStream s = OpenArchiveStream("bench.arc", name.c_str(), a.folder.c_str());
    if (s.file == nullptr) state.SkipWithError("member not found");
    benchmark::DoNotOptimize(s.size);
    CloseArchiveStream(&s);
    ++i;
  }
}
BENCHMARK(BM_ArchiveLookup);

void BM_ArchiveLookupMissing(benchmark::State& state) {
  BenchArchive& a = Archive();
  for (auto _ : state) {
    // Every stored name begins with "m", so this one cannot match.
    ArchiveEntryStream s = OpenArchiveStream("bench.arc", "absent.vip", a.folder.c_str());
    benchmark::DoNotOptimize(s.file);
    CloseArchiveStream(&s);
  }
}
BENCHMARK(BM_ArchiveLookupMissing);

// The same archive name in a different case goes through the folder listing.
void BM_ArchiveLookupCaseFolded(benchmark::State& state) {
  BenchArchive& a = Archive();
  size_t i = 0;
  for (auto _ : state) {
    const std::string& name = a.names[(i * 7919) % a.names.size()];
    ArchiveEntryStream s = OpenArchiveStream("BENCH.ARC", name.c_str(), a.folder.c_str());
    if (s.file == nullptr) state.SkipWithError("member not found");
    CloseArchiveStream(&s);
    ++i;
  }
}
BENCHMARK(BM_ArchiveLookupCaseFolded);

}  // namespace

BENCHMARK_MAIN();
