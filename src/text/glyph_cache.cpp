/*
 * Keeps rendered glyph bitmaps in a linked list of fonts, each with a slot for every code below
 * 65536. Lookups go through FindFont, which matches face, width and height, so a glyph is stored
 * only after AddGlyphCacheFont has made an entry for its face. A non-null bitmap marks a filled
 * slot. The cache owns stored bitmaps until a flush or FreeGlyphCache releases them.
 */
#include "text/glyph_cache.h"

#include <cstring>
#include <new>

GlyphCacheNode* GlyphCache = nullptr;

namespace {

GlyphCacheFont* FindFont(const char* face, int32_t width, int32_t height) {
  if (GlyphCache == nullptr || face == nullptr) return nullptr;
  // The search begins behind the head, whose own font is not looked at.
  for (GlyphCacheNode* n = GlyphCache->next; n != nullptr; n = n->next) {
    GlyphCacheFont* f = n->font;
    if (f != nullptr && f->glyphWidth == width && f->glyphHeight == height &&
        std::strncmp(f->face, face, kFaceNameBytes) == 0)
      return f;
  }
  return nullptr;
}

void ClearSlots(GlyphCacheFont* font) {
  for (GlyphSlot& slot : font->glyphs) {
    FreeGlyphBitmap(slot.bitmap);
    // Emptying the slot after the free keeps a later flush from freeing the same bitmap again.
    slot = {};
  }
  // The old text metrics stay in memory, but GetCachedTextMetrics refuses them until another glyph
  // is stored.
  font->metricsKnown = 0;
}

}  // namespace

// A request for 0 bytes still allocates one, so a glyph without pixels has a non-null bitmap and
// counts as cached. The memory starts zeroed.
uint8_t* AllocateGlyphBitmap(uint32_t bytes) { return new (std::nothrow) uint8_t[bytes > 0 ? bytes : 1](); }

void FreeGlyphBitmap(uint8_t* bitmap) { delete[] bitmap; }

// For a newly allocated entry only: the slots are overwritten without freeing what they hold.
void InitGlyphCacheFont(GlyphCacheFont* font, const char* face, int32_t width, int32_t height) {
  font->metricsKnown = 0;
  font->glyphWidth = width;
  font->glyphHeight = height;
  std::memset(font->face, 0, sizeof font->face);
  // Copies at most 1023 bytes, and the cleared array supplies the terminator.
  if (face != nullptr) std::strncpy(font->face, face, sizeof font->face - 1);
  font->textMetrics = {};
  for (GlyphSlot& slot : font->glyphs) slot = {};
}

void AddGlyphCacheFont(const char* face) {
  if (GlyphCache == nullptr || face == nullptr) return;
  if (FindFont(face, kCachedGlyphWidth, kCachedGlyphHeight) != nullptr) return;
  auto* node = new (std::nothrow) GlyphCacheNode{nullptr, nullptr};
  if (node == nullptr) return;
  node->font = new (std::nothrow) GlyphCacheFont;
  if (node->font != nullptr) InitGlyphCacheFont(node->font, face, kCachedGlyphWidth, kCachedGlyphHeight);
  GlyphCacheNode* tail = GlyphCache;
  while (tail->next != nullptr) tail = tail->next;
  // The node is linked even when its font could not be allocated; the searches and both clean-up
  // functions check for that null.
  tail->next = node;
}

int32_t HasCachedGlyph(const char* face, int32_t width, int32_t height, uint32_t code) {
  GlyphCacheFont* f = FindFont(face, width, height);
  return f != nullptr && code < kGlyphCacheCodes && f->glyphs[code].bitmap != nullptr ? 1 : 0;
}

// The returned bitmap still belongs to the cache and is valid until the next flush or free. The
// metrics are written even when the slot is empty and null is returned.
const uint8_t* GetCachedGlyph(const char* face, int32_t width, int32_t height, uint32_t code,
                              platform::GlyphMetrics* metrics, platform::TextMetrics* textMetrics) {
  GlyphCacheFont* f = FindFont(face, width, height);
  if (f == nullptr || code >= kGlyphCacheCodes) return nullptr;
  if (metrics != nullptr) *metrics = f->glyphs[code].metrics;
  if (textMetrics != nullptr) *textMetrics = f->textMetrics;
  return f->glyphs[code].bitmap;
}

int32_t StoreGlyphInFont(GlyphCacheFont* font, uint32_t code, uint8_t* bitmap, const platform::GlyphMetrics* metrics,
                         const platform::TextMetrics* textMetrics) {
  if (code >= kGlyphCacheCodes) return 0;
  GlyphSlot& slot = font->glyphs[code];
  // The passed bitmap is not taken over here and stays the caller's. DrawTextToTarget asks
  // HasCachedGlyph first and so arrives with an empty slot.
  if (slot.bitmap != nullptr) return 1;  // already stored (it came from the cache)
  slot.bitmap = bitmap;
  if (metrics != nullptr) slot.metrics = *metrics;
  if (textMetrics != nullptr) font->textMetrics = *textMetrics;
  font->metricsKnown = 1;
  return 1;
}

// On 0 the caller still owns the bitmap and has to free it; that includes a face or size without
// an entry.
int32_t PutCachedGlyph(const char* face, int32_t width, int32_t height, uint32_t code, uint8_t* bitmap,
                       const platform::GlyphMetrics* metrics, const platform::TextMetrics* textMetrics) {
  GlyphCacheFont* f = FindFont(face, width, height);
  if (f == nullptr || bitmap == nullptr) return 0;
  return StoreGlyphInFont(f, code, bitmap, metrics, textMetrics);
}

int32_t GetCachedTextMetrics(const char* face, int32_t width, int32_t height, platform::TextMetrics* out) {
  GlyphCacheFont* f = FindFont(face, width, height);
  if (f == nullptr || f->metricsKnown != 1) return 0;
  if (out != nullptr) *out = f->textMetrics;
  return 1;
}

void FlushGlyphCacheBitmaps() {
  if (GlyphCache == nullptr) return;
  // The font entries stay in the list, so new glyphs can be stored without adding the faces again.
  for (GlyphCacheNode* n = GlyphCache->next; n != nullptr; n = n->next)
    if (n->font != nullptr) ClearSlots(n->font);
}

void FreeGlyphCache(GlyphCacheNode* head) {
  if (head == nullptr) return;
  GlyphCacheNode* n = head->next;
  while (n != nullptr) {
    // Read before the node is deleted.
    GlyphCacheNode* next = n->next;
    if (n->font != nullptr) {
      ClearSlots(n->font);
      delete n->font;
    }
    delete n;
    n = next;
  }
  // Leaves the head as an empty list that can be filled again.
  head->next = nullptr;
}
