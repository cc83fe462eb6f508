/*
 * Allocates and frees the 8-byte-aligned heap blocks held in two global tables. Each record keeps
 * the allocator's pointer beside the aligned one, because only the former may go to free. Freeing
 * resets the whole record, width and height included, so freeing it again does nothing.
 */
#include "core/work_buffers.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "core/shell_services.h"

WorkBuffers gWorkBuffers;
StartupMasks gStartupMasks;

bool AllocateAlignedBuffer(AlignedBuffer* buffer, uint32_t bytes, bool zero) {
  FreeAlignedBuffer(buffer);
  // Seven spare bytes are enough: a raw address ending in 1 moves up by 7 to 8, and the requested
  // bytes still fit behind it.
  void* raw = zero ? std::calloc(size_t{bytes} + 7, 1) : std::malloc(size_t{bytes} + 7);
  // The old block is already gone here, so a failure leaves the record empty.
  if (!raw) return false;
  void* aligned = nullptr;
  RoundUpTo8(&raw, &aligned);
  buffer->raw = static_cast<uint8_t*>(raw);
  buffer->data = static_cast<uint8_t*>(aligned);
  return true;
}

void FreeAlignedBuffer(AlignedBuffer* buffer) {
  std::free(buffer->raw);
  *buffer = {};
}

namespace {

template <size_t N>
void FreeAll(AlignedBuffer (&buffers)[N]) {
  for (AlignedBuffer& b : buffers) FreeAlignedBuffer(&b);
}

}  // namespace

void FreeWorkBuffers() {
  FreeAlignedBuffer(&gWorkBuffers.messageTextImage);
  FreeAlignedBuffer(&gWorkBuffers.transitionAlphaMap);
  FreeAll(gWorkBuffers.weather);
  FreeAll(gWorkBuffers.sakuraWork);
  FreeAlignedBuffer(&gWorkBuffers.novelPageImage);
}

void FreeStartupMasks() {
  for (AlignedBuffer* b : {&gStartupMasks.selExt, &gStartupMasks.saveEf, &gStartupMasks.snow, &gStartupMasks.rain,
                           &gStartupMasks.rain3, &gStartupMasks.sun, &gStartupMasks.novel, &gStartupMasks.tdfilt,
                           &gStartupMasks.clkwait, &gStartupMasks.newBadge, &gStartupMasks.fog,
                           &gStartupMasks.chatwnd}) {
    FreeAlignedBuffer(b);
  }
  FreeAll(gStartupMasks.sakura);
}
