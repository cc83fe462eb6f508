#include "platform/fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_SIZES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/text_codec.h"

namespace platform {
namespace {

struct FontAlias {
  const char* face;    // UTF-8
  const char* family;
};

// The default face names of the game's string table.
constexpr FontAlias kFontAliases[] = {
    {"ＭＳ ゴシック", "IPAGothic"},
    {"ＭＳ 明朝", "IPAMincho"},
};

// An opened face file, kept for the run.
struct FaceFile {
  FT_Face face = nullptr;
  double cellUnits = 0;   // ascent + descent in font units
  double ascentUnits = 0;
  double halfUnits = 0;   // advance of a half-width character
};

// What a face name resolved to: the face file and its family (null and
// empty when no face fits).
struct ResolvedFace {
  FaceFile* file = nullptr;
  std::string family;
};

struct FontSystem {
  FT_Library library = nullptr;
  bool initialised = false;
  // Opened files by path and index; a file that is no usable face stays null.
  std::map<std::pair<std::string, int>, std::unique_ptr<FaceFile>> files;
  std::map<std::string, ResolvedFace> resolved;  // by face name
};

FontSystem& System() {
  static FontSystem sys;
  if (!sys.initialised) {
    sys.initialised = true;
    if (FT_Init_FreeType(&sys.library) != 0) sys.library = nullptr;
    // Fontconfig stays up until the process ends: GTK's start-up dialog
    // shares it, and finishing it under GTK's feet aborts the program.
    FcInit();
  }
  return sys;
}

// Face name as a font creation takes it: at most 31 bytes, whole characters.
std::string FaceNameUtf8(const char* faceCp932) {
  std::string name;
  if (faceCp932 != nullptr) {
    size_t n = 0;
    while (faceCp932[n] != '\0' && n < 31) {
      size_t step = IsCp932LeadByte(static_cast<uint8_t>(faceCp932[n])) && faceCp932[n + 1] != '\0' ? 2 : 1;
      if (n + step > 31) break;
      n += step;
    }
    name.assign(faceCp932, n);
  }
  return Cp932ToUtf8(name);
}

// Characters a face must have to draw Japanese text: kana, a kanji and the
// full stop.
constexpr FcChar32 kJapaneseProbe[] = {0x3042, 0x30A2, 0x6F22, 0x3002};

// One font file that fontconfig offers for a face name.
struct FaceCandidate {
  std::string file;
  int index = 0;
  std::string family;
};

// fontconfig's matches for a family name among the Japanese outline faces,
// best first, keeping only those whose character set holds Japanese text:
// the first match is not always one (a named Latin face comes first).
std::vector<FaceCandidate> MatchFaces(const std::string& familyUtf8) {
  std::vector<FaceCandidate> candidates;
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return candidates;
  if (!familyUtf8.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyUtf8.c_str()));
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  FcPatternDestroy(pattern);
  if (set == nullptr) return candidates;
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* font = set->fonts[i];
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch || charset == nullptr) continue;
    bool japanese = true;
    for (FcChar32 c : kJapaneseProbe) japanese = japanese && FcCharSetHasChar(charset, c);
    FcChar8* path = nullptr;
    if (!japanese || FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch || path == nullptr) continue;
    FaceCandidate candidate;
    candidate.file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(font, FC_INDEX, 0, &candidate.index) != FcResultMatch) candidate.index = 0;
    FcChar8* family = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch && family != nullptr)
      candidate.family = reinterpret_cast<const char*>(family);
    candidates.push_back(std::move(candidate));
  }
  FcFontSetDestroy(set);
  return candidates;
}

std::string LookupName(const std::string& faceUtf8) {
  const char* alias = FontAliasTarget(faceUtf8);
  return alias != nullptr ? alias : faceUtf8;
}

// Opens a font file as a face for the engine's text: scalable, with a
// Unicode map and Japanese glyphs; null when it is none.
std::unique_ptr<FaceFile> LoadFaceFile(FT_Library library, const FaceCandidate& candidate) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, candidate.file.c_str(), candidate.index, &face) != 0) return nullptr;
  bool usable = FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0 && FT_IS_SCALABLE(face);
  for (FcChar32 c : kJapaneseProbe) usable = usable && FT_Get_Char_Index(face, c) != 0;
  if (!usable) {
    FT_Done_Face(face);
    return nullptr;
  }
  auto file = std::make_unique<FaceFile>();
  file->face = face;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
    file->ascentUnits = os2->usWinAscent;
    file->cellUnits = static_cast<double>(os2->usWinAscent) + os2->usWinDescent;
  } else {
    file->ascentUnits = face->ascender;
    file->cellUnits = static_cast<double>(face->ascender) - face->descender;
  }
  if (file->cellUnits <= 0) file->cellUnits = face->units_per_EM;
  file->halfUnits = face->units_per_EM / 2.0;
  FT_UInt zero = FT_Get_Char_Index(face, '0');
  if (zero != 0 && FT_Load_Glyph(face, zero, FT_LOAD_NO_SCALE) == 0 && face->glyph->advance.x > 0)
    file->halfUnits = static_cast<double>(face->glyph->advance.x);
  return file;
}

// The face for a face name: the first of fontconfig's matches that opens
// and has Japanese glyphs, found once per name (a name without one stays
// without). Null when no face of the system draws Japanese text.
const ResolvedFace* ResolveFace(const std::string& faceUtf8) {
  FontSystem& sys = System();
  if (sys.library == nullptr) return nullptr;
  auto it = sys.resolved.find(faceUtf8);
  if (it == sys.resolved.end()) {
    ResolvedFace resolved;
    for (const FaceCandidate& candidate : MatchFaces(LookupName(faceUtf8))) {
      auto& slot = sys.files[std::make_pair(candidate.file, candidate.index)];
      if (!slot) slot = LoadFaceFile(sys.library, candidate);
      if (slot) {
        resolved.file = slot.get();
        resolved.family = candidate.family;
        break;
      }
    }
    it = sys.resolved.emplace(faceUtf8, std::move(resolved)).first;
  }
  return it->second.file != nullptr ? &it->second : nullptr;
}

FaceFile* OpenFaceFile(const std::string& faceUtf8) {
  const ResolvedFace* resolved = ResolveFace(faceUtf8);
  return resolved != nullptr ? resolved->file : nullptr;
}

}  // namespace

struct Font {
  FaceFile* file = nullptr;
  FT_Size size = nullptr;
  TextMetrics metrics = {};
};

const char* FontAliasTarget(const std::string& faceUtf8) {
  for (const FontAlias& a : kFontAliases)
    if (faceUtf8 == a.face) return a.family;
  return nullptr;
}

Font* OpenFont(const char* faceCp932, int32_t width, int32_t height) {
  if (height <= 0 || height > 4096 || width < 0 || width > 4096) return nullptr;
  FaceFile* file = OpenFaceFile(FaceNameUtf8(faceCp932));
  if (file == nullptr) return nullptr;
  FT_Face face = file->face;
  const double upem = face->units_per_EM;
  const double ppemY = height * upem / file->cellUnits;
  const double ppemX = width > 0 ? width * upem / file->halfUnits : ppemY;
  auto font = std::make_unique<Font>();
  font->file = file;
  if (FT_New_Size(face, &font->size) != 0) return nullptr;
  FT_Activate_Size(font->size);
  if (FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(ppemX * 64)),
                       static_cast<FT_F26Dot6>(std::lround(ppemY * 64)), 72, 72) != 0) {
    FT_Done_Size(font->size);
    return nullptr;
  }
  TextMetrics& tm = font->metrics;
  tm.tmHeight = height;
  tm.tmAscent = static_cast<int32_t>(std::lround(file->ascentUnits * ppemY / upem));
  tm.tmAscent = std::clamp(tm.tmAscent, 0, height);
  tm.tmDescent = height - tm.tmAscent;
  tm.tmInternalLeading = std::max(0, height - static_cast<int32_t>(std::lround(ppemY)));
  tm.tmExternalLeading = 0;
  tm.tmAveCharWidth = width > 0 ? width : static_cast<int32_t>(std::lround(ppemY / 2));
  tm.tmMaxCharWidth = tm.tmAveCharWidth * 2;
  return font.release();
}

void CloseFont(Font* font) {
  if (font == nullptr) return;
  FT_Done_Size(font->size);
  delete font;
}

void GetFontMetrics(const Font* font, TextMetrics* out) {
  if (out == nullptr) return;
  *out = font != nullptr ? font->metrics : TextMetrics{};
}

int32_t RenderGlyphGray8(Font* font, uint32_t code, GlyphMetrics* metrics, uint8_t* buffer, uint32_t bufferSize) {
  if (font == nullptr || metrics == nullptr) return -1;
  *metrics = {};
  const int32_t cell = font->metrics.tmAveCharWidth * (code > 0xFF ? 2 : 1);
  metrics->gmCellIncX = static_cast<int16_t>(cell);
  const uint32_t cp = Cp932CodeToUtf32(code);
  FT_Face face = font->file->face;
  const FT_UInt gi = cp != 0 ? FT_Get_Char_Index(face, cp) : 0;
  if (gi == 0) return 0;  // nothing to draw: the cell only advances
  FT_Activate_Size(font->size);
  if (FT_Load_Glyph(face, gi, FT_LOAD_DEFAULT) != 0) return -1;
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return -1;
  const FT_Bitmap& bm = face->glyph->bitmap;
  if (bm.width == 0 || bm.rows == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) return 0;
  metrics->gmBlackBoxX = bm.width;
  metrics->gmBlackBoxY = bm.rows;
  metrics->gmptGlyphOriginX = face->glyph->bitmap_left;
  metrics->gmptGlyphOriginY = face->glyph->bitmap_top;
  const uint32_t rowBytes = (bm.width + 3) & ~3u;
  const uint32_t need = rowBytes * bm.rows;
  if (buffer == nullptr || bufferSize < need) return static_cast<int32_t>(need);
  const int levels = bm.num_grays > 1 ? bm.num_grays - 1 : 255;
  for (uint32_t r = 0; r < bm.rows; ++r) {
    const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
    uint8_t* dst = buffer + r * rowBytes;
    for (uint32_t c = 0; c < bm.width; ++c) dst[c] = static_cast<uint8_t>((src[c] * 64 + levels / 2) / levels);
    for (uint32_t c = bm.width; c < rowBytes; ++c) dst[c] = 0;
  }
  return static_cast<int32_t>(need);
}

std::string ResolveFontFamily(const char* faceCp932) {
  const ResolvedFace* resolved = ResolveFace(FaceNameUtf8(faceCp932));
  return resolved != nullptr ? resolved->family : std::string();
}

bool HasJapaneseTextFont(const char* faceCp932) { return ResolveFace(FaceNameUtf8(faceCp932)) != nullptr; }

std::vector<JapaneseFontFace> ListJapaneseFontFaces() {
  System();
  std::vector<JapaneseFontFace> faces;
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return faces;
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_SPACING, FC_OUTLINE, FC_FONTFORMAT, nullptr);
  FcFontSet* set = objects != nullptr ? FcFontList(nullptr, pattern, objects) : nullptr;
  if (set != nullptr) {
    for (int i = 0; i < set->nfont; ++i) {
      FcPattern* p = set->fonts[i];
      FcChar8* family = nullptr;
      if (FcPatternGetString(p, FC_FAMILY, 0, &family) != FcResultMatch || family == nullptr) continue;
      JapaneseFontFace face;
      face.family = reinterpret_cast<const char*>(family);
      FcChar8* s = nullptr;
      if (FcPatternGetString(p, FC_STYLE, 0, &s) == FcResultMatch && s != nullptr)
        face.style = reinterpret_cast<const char*>(s);
      if (FcPatternGetString(p, FC_FONTFORMAT, 0, &s) == FcResultMatch && s != nullptr)
        face.fontFormat = reinterpret_cast<const char*>(s);
      int spacing = FC_PROPORTIONAL;
      if (FcPatternGetInteger(p, FC_SPACING, 0, &spacing) != FcResultMatch) spacing = FC_PROPORTIONAL;
      face.spacing = spacing;
      FcBool outline = FcFalse;
      if (FcPatternGetBool(p, FC_OUTLINE, 0, &outline) != FcResultMatch) outline = FcFalse;
      face.outline = outline == FcTrue;
      face.listName = Utf8ToCp932(face.family);
      for (const FontAlias& a : kFontAliases)
        if (face.family == a.family) face.listName = Utf8ToCp932(a.face);
      faces.push_back(std::move(face));
    }
    FcFontSetDestroy(set);
  }
  if (objects != nullptr) FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  std::sort(faces.begin(), faces.end(), [](const JapaneseFontFace& a, const JapaneseFontFace& b) {
    return a.family != b.family ? a.family < b.family : a.style < b.style;
  });
  return faces;
}

}  // namespace platform
