// The glyph cache: bitmaps and metrics of the message face at glyph size
// 12x24, so that the often redrawn message text is rendered only once per
// character. A singly linked list of font entries behind a head node; the
// engine start-up allocates the head and the shutdown frees it.
#pragma once

#include <cstdint>

#include "platform/fonts.h"

constexpr int32_t kGlyphCacheCodes = 65536;
constexpr int32_t kCachedGlyphWidth = 12;
constexpr int32_t kCachedGlyphHeight = 24;
constexpr int32_t kFaceNameBytes = 1024;

struct GlyphSlot {
  uint8_t* bitmap;  // grey levels 0..64, rows padded to 4 bytes; null when empty
  platform::GlyphMetrics metrics;
};

struct GlyphCacheFont {
  int32_t metricsKnown;
  int32_t glyphWidth;
  int32_t glyphHeight;
  char face[kFaceNameBytes];
  platform::TextMetrics textMetrics;
  GlyphSlot glyphs[kGlyphCacheCodes];  // by character code
};

struct GlyphCacheNode {
  GlyphCacheNode* next;
  GlyphCacheFont* font;  // null when its allocation failed
};

// The head node; null until the engine start-up makes it.
extern GlyphCacheNode* GlyphCache;

// Glyph bitmaps handed to the cache are allocated with this and freed with
// FreeGlyphBitmap. Null when memory runs out.
uint8_t* AllocateGlyphBitmap(uint32_t bytes);
void FreeGlyphBitmap(uint8_t* bitmap);

void InitGlyphCacheFont(GlyphCacheFont* font, const char* face, int32_t width, int32_t height);
void AddGlyphCacheFont(const char* face);
int32_t HasCachedGlyph(const char* face, int32_t width, int32_t height, uint32_t code);
const uint8_t* GetCachedGlyph(const char* face, int32_t width, int32_t height, uint32_t code,
                              platform::GlyphMetrics* metrics, platform::TextMetrics* textMetrics);
int32_t PutCachedGlyph(const char* face, int32_t width, int32_t height, uint32_t code, uint8_t* bitmap,
                       const platform::GlyphMetrics* metrics, const platform::TextMetrics* textMetrics);
int32_t StoreGlyphInFont(GlyphCacheFont* font, uint32_t code, uint8_t* bitmap, const platform::GlyphMetrics* metrics,
                         const platform::TextMetrics* textMetrics);
int32_t GetCachedTextMetrics(const char* face, int32_t width, int32_t height, platform::TextMetrics* out);
void FlushGlyphCacheBitmaps();
// Frees every entry and node behind head; the caller frees the head.
void FreeGlyphCache(GlyphCacheNode* head);
