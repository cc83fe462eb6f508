// Buffers and masks the engine makes at start-up and several subsystems
// draw with: the message text image, the transition alpha map, the novel
// page, the weather work buffers and the fixed 8-bit masks.
#pragma once

#include <cstdint>

// A heap block aligned to 8 bytes: `raw` is what is freed, `data` what is
// used. Masks carry their width and height.
struct AlignedBuffer {
  uint8_t* raw = nullptr;
  uint8_t* data = nullptr;
  int32_t width = 0;
  int32_t height = 0;
};

// Allocates bytes (+7 for the alignment); false when memory runs out.
bool AllocateAlignedBuffer(AlignedBuffer* buffer, uint32_t bytes, bool zero);
void FreeAlignedBuffer(AlignedBuffer* buffer);

// The weather's working masks: the snow, rain and "rain3" sheets' sizes.
constexpr uint32_t kWeatherWorkBufferBytes[3] = {19952, 1192, 234136};

struct WorkBuffers {
  AlignedBuffer messageTextImage;   // 912x175, 8 bits
  AlignedBuffer transitionAlphaMap; // 1280x720, 8 bits
  AlignedBuffer weather[3];         // kWeatherWorkBufferBytes
  AlignedBuffer sakuraWork[3];      // one per petal mask, of its size
  AlignedBuffer novelPageImage;     // 1280x720, 8 bits
};

struct StartupMasks {
  AlignedBuffer selExt;     // "SelExt.msk": choice side panel
  AlignedBuffer saveEf;     // "SaveEf.msk": transition rule
  AlignedBuffer snow, rain, rain3, sun;
  AlignedBuffer sakura[3];  // "sakura_l.msk", "sakura_m.msk", "sakura_s.msk"
  AlignedBuffer novel;      // "novel.msk"
  AlignedBuffer tdfilt;     // "tdfilt.msk": system backdrop filter
  AlignedBuffer clkwait;    // "clkwait.msk": click-wait icon
  AlignedBuffer newBadge;   // "new.msk"
  AlignedBuffer fog;        // "fog.msk": full-screen effect
  AlignedBuffer chatwnd;    // "chatwnd.msk"
};

extern WorkBuffers gWorkBuffers;
extern StartupMasks gStartupMasks;

void FreeWorkBuffers();
void FreeStartupMasks();
