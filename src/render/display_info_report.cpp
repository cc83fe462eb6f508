/*
 * Builds a text report about the display and puts it in place of "info.txt" in the current folder.
 * WriteDisplayInfoReport first asks MayReplace whether the name is free or holds an earlier
 * report, then formats the text, writes it to a temporary file and renames that over the report. A
 * failure on the way removes the temporary file and leaves the old report as it was.
 */
#include "render/display_info_report.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/presenter.h"
#include "render/chip_raster.h"
#include "render/renderer_state.h"

namespace {

constexpr const char* kReportName = "info.txt";
constexpr const char* kIdentifierLine =
    "DEVICEIDENTIFIER -------------------------------------------------------------\n";
constexpr const char* kDeviceLine = "D3DDEVICEDESC ----------------------------------------------------------------\n";
constexpr const char* kMemoryLine = "VRAM -------------------------------------------------------------------------\n";

void Append(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string* out, const char* format, ...) {
  // Text past 511 characters is cut by vsnprintf, so a long renderer name loses its tail and the
  // newline with it.
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  *out += line;
}

// A file we may replace: none, or a regular file that begins as one of our
// reports does.
bool MayReplace(const char* path) {
  // lstat examines the name itself, so a symbolic link is not a regular file here and is refused
  // instead of followed.
  struct stat st;
  if (lstat(path, &st) != 0) return true;
  if (!S_ISREG(st.st_mode)) return false;
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  char head[16] = {};
  const size_t n = std::fread(head, 1, sizeof head - 1, f);
  std::fclose(f);
  // An empty file holds nothing to lose and counts as replaceable.
  if (n == 0) return true;
  // At most 15 bytes were read, fewer than any of the three heading lines has, so the n bytes read
  // decide. A file of just "VRAM" passes with n = 4.
  for (const char* line : {kIdentifierLine, kDeviceLine, kMemoryLine})
    if (std::strncmp(head, line, std::min(n, std::strlen(line))) == 0) return true;
  return false;
}

}  // namespace

std::string FormatDisplayInfoReport() {
  std::string out;
  const std::string driver = platform::VideoDriverName();
  if (!driver.empty()) {
    out += kIdentifierLine;
    Append(&out, "Description      : %s\n", platform::PresenterRendererName().c_str());
    Append(&out, "Driver           : %s\n", driver.c_str());
    Append(&out, "VendorId         : 0x%08x\n", 0u);
    Append(&out, "DeviceId         : 0x%08x\n", 0u);
    Append(&out, "SubSysId         : 0x%08x\n", 0u);
    Append(&out, "Revision         : %d\n", 0);
    Append(&out, "DeviceIdentifier : 0x%08x\n", 0u);
    Append(&out, "WHQLLevel        : %d\n", 0);
  }
  if (gRendererState.Initialised) {
    // The 3D device is the pass's own rasteriser: textures of 256x256 only,
    // drawn by the processor.
    out += kDeviceLine;
    Append(&out, "DevCaps          : 0x%08x\n", 0u);
    Append(&out, "RenderBitDepth   : 0x%08x\n", 0u);
    Append(&out, "ZBufferBitDepth  : 0x%08x\n", 0u);
    Append(&out, "AspectRatio      : %d\n", 1);
    Append(&out, "MaxAnisotropy    : %d\n", 0);
    Append(&out, "ExtentsAdjust    : %d\n", 0);
    Append(&out, "TextureOpCaps    : 0x%08x\n", 0u);
    Append(&out, "MinTextureSize   : %dx%d\n", kChipTextureSide, kChipTextureSide);
    Append(&out, "MaxTextureSize   : %dx%d\n", kChipTextureSide, kChipTextureSide);
    out += "deviceGUID       : RGB\n";
  }
  out += kMemoryLine;
  Append(&out, "Total           : %u\n", 0u);
  Append(&out, "Free            : %u\n", 0u);
  return out;
}

int WriteDisplayInfoReport() {
  if (!MayReplace(kReportName)) return 0;
  const std::string text = FormatDisplayInfoReport();
  // Made in the same folder as the report, so that the rename stays within one file system and
  // replaces the file in one step.
  char temp[] = "info.txt.XXXXXX";
  const int fd = mkstemp(temp);
  if (fd < 0) return 0;
  FILE* f = fdopen(fd, "w");
  if (!f) {
    close(fd);
    unlink(temp);
    return 0;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose flushes the buffer, so a full disk may show up here although fwrite reported success.
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed || std::rename(temp, kReportName) != 0) {
    unlink(temp);
    return 0;
  }
  return 1;
}
