#include "resources/lzss.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

namespace {

constexpr uint32_t kRingMask = kLzssRingSize - 1;

// Copies one reference whose source lies `distance` bytes back in the output
// while the start of the output is still inside the first ring's worth of
// bytes: sources before the output's start read the ring's initial zeros.
inline void CopyNearStart(uint8_t* output, size_t& written, size_t distance, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    output[written] = written >= distance ? output[written - distance] : 0;
    ++written;
  }
}

// Distance (1..4096) back in the output of the ring position a reference
// names while byte `written` is next.
inline size_t DistanceOf(size_t written, uint32_t position) {
  const size_t distance = (written + 1 - position) & kRingMask;
  return distance == 0 ? kLzssRingSize : distance;
}

// Copies `count` (2..17) bytes from `distance` bytes back, in machine words.
// May write up to 16 bytes past the count; the caller leaves that room, and
// those bytes are written again before they are read. A source closer than
// 8 bytes repeats with the distance as its period: the first period is made
// into a word of the pattern and stored in steps of whole periods.
inline void CopyReference(uint8_t* dst, size_t distance, size_t count) {
  const uint8_t* src = dst - distance;
  if (distance >= 16) {
    std::memcpy(dst, src, 16);
    if (count > 16) dst[16] = src[16];
  } else if (distance >= 8) {
    std::memcpy(dst, src, 8);
    std::memcpy(dst + 8, src + 8, 8);
    if (count > 16) dst[16] = src[16];
  } else {
    uint64_t word;
    size_t step;
    if (distance == 1) {
      word = uint64_t{src[0]} * 0x0101010101010101u;
      step = 8;
    } else {
      // Eight bytes from the source (inside the output, the bytes after the
      // period not yet due); little-endian, so the period is the low bytes.
      const unsigned bits = static_cast<unsigned>(distance) * 8;
      uint64_t first;
      std::memcpy(&first, src, 8);
      first &= ~uint64_t{0} >> (64 - bits);
      word = first | first << bits;
      if (distance < 4) word |= word << (2 * bits);
      step = 8 - 8 % distance;
    }
    for (size_t done = 0; done < count; done += step) std::memcpy(dst + done, &word, 8);
  }
}

}  // namespace

// The ring is never kept apart from the output: the byte stored at ring
// position q most recently is the output byte k with (1 + k) mod 4096 == q,
// so a reference to q while writing byte k reads the output `distance`
// bytes back, where distance = (write position - q) mod 4096, and 4096 when
// that is 0 (the slot about to be overwritten still holds the byte written
// one ring earlier). Before any such byte exists the ring still holds zero.
size_t DecodeLzss(const uint8_t* input, size_t inputSize, uint8_t* output, size_t outputSize) {
  size_t in = 0;
  size_t written = 0;
  // A group is decoded on the fast path while it (at most 17 input bytes,
  // 136 output bytes) and a word of slack fit both buffers: items are copied
  // without bound checks and in machine words, a run of literals at once.
  // Copies may write up to 16 bytes past an item's own end, always inside
  // the output and before those bytes are due, and may read up to 7 bytes
  // past the group inside the input. Other groups, near either end, take
  // the checked path.
  constexpr size_t kGroupIn = 17 + 8;
  constexpr size_t kGroupOut = 8 * kLzssMaxMatch + 16;
  while (in < inputSize) {
    uint32_t flags = input[in++];
    if (inputSize - in >= kGroupIn && outputSize - written >= kGroupOut) {
      int items = 8;
      while (items > 0) {
        // Literals up to the next reference (or the group's end).
        const int run = std::min(items, std::countr_one(flags));
        std::memcpy(output + written, input + in, 8);
        in += run;
        written += run;
        items -= run;
        flags >>= run;
        if (items == 0) break;
        const uint32_t b0 = input[in];
        const uint32_t b1 = input[in + 1];
        in += 2;
        --items;
        flags >>= 1;
        const uint32_t position = (b0 << 4) | (b1 >> 4);
        if (position == 0) return written;
        const size_t count = (b1 & 15) + kLzssMinMatch;
        const size_t distance = DistanceOf(written, position);
        if (distance > written) {
          CopyNearStart(output, written, distance, count);
        } else {
          CopyReference(output + written, distance, count);
          written += count;
        }
      }
      continue;
    }
    for (int item = 0; item < 8; ++item, flags >>= 1) {
      if (flags & 1) {
        if (in >= inputSize || written >= outputSize) return written;
        output[written++] = input[in++];
        continue;
      }
      if (inputSize - in < 2) return written;
      const uint32_t b0 = input[in];
      const uint32_t b1 = input[in + 1];
      in += 2;
      const uint32_t position = (b0 << 4) | (b1 >> 4);
      if (position == 0) return written;
      size_t count = (b1 & 15) + kLzssMinMatch;
      const size_t room = outputSize - written;
      if (count > room) count = room;
      const size_t distance = DistanceOf(written, position);
      if (written < distance) {
        CopyNearStart(output, written, distance, count);
      } else {
        uint8_t* dst = output + written;
        const uint8_t* src = dst - distance;
        if (distance >= count) {
          std::memcpy(dst, src, count);
        } else {
          // The reference overlaps the bytes it produces: copy one at a time.
          for (size_t i = 0; i < count; ++i) dst[i] = src[i];
        }
        written += count;
      }
      if (written >= outputSize) return written;
    }
  }
  return written;
}

namespace {

constexpr int32_t kNil = -1;

// Encoder state: the ring and a binary search tree over ring positions,
// ordered by the up to 17 bytes that start at each position.
struct LzssEncoder {
  // The ring with its first 16 bytes repeated after its end, so that the
  // 17 bytes at any position can be compared without wrapping.
  uint8_t ring[kLzssRingSize + kLzssMaxMatch - 1];
  int32_t parent[kLzssRingSize];
  int32_t smaller[kLzssRingSize];
  int32_t larger[kLzssRingSize];
  int32_t root;
  uint32_t matchPosition;
  uint32_t matchLength;

  bool InTree(int32_t node) const { return node == root || parent[node] != kNil; }

  // Puts `child` where `old` hangs from its parent (or at the root).
  void Relink(int32_t old, int32_t child) {
    const int32_t up = parent[old];
    if (child != kNil) parent[child] = up;
    if (old == root) {
      root = child;
    } else if (smaller[up] == old) {
      smaller[up] = child;
    } else {
      larger[up] = child;
    }
  }

  // Enters `node` and records the longest match among the nodes met on the
  // way down; on equal length the later node wins. A node that matches all
  // 17 bytes is replaced by the new one.
  void Insert(int32_t node) {
    parent[node] = kNil;
    smaller[node] = kNil;
    larger[node] = kNil;
    matchLength = 0;
    matchPosition = 0;
    if (root == kNil) {
      root = node;
      return;
    }
    int32_t at = root;
    for (;;) {
      const uint8_t* a = ring + node;
      const uint8_t* b = ring + at;
      uint32_t i = 0;
      int diff = 0;
      for (; i < kLzssMaxMatch; ++i) {
        diff = static_cast<int>(a[i]) - static_cast<int>(b[i]);
        if (diff != 0) break;
      }
      if (i >= matchLength) {
        matchLength = i;
        matchPosition = static_cast<uint32_t>(at);
      }
      if (i == kLzssMaxMatch) {
        // Same 17 bytes: the new position takes the old node's place.
        parent[node] = parent[at];
        smaller[node] = smaller[at];
        larger[node] = larger[at];
        if (smaller[node] != kNil) parent[smaller[node]] = node;
        if (larger[node] != kNil) parent[larger[node]] = node;
        if (at == root) {
          root = node;
        } else if (smaller[parent[at]] == at) {
          smaller[parent[at]] = node;
        } else {
          larger[parent[at]] = node;
        }
        parent[at] = kNil;
        smaller[at] = kNil;
        larger[at] = kNil;
        return;
      }
      int32_t& next = diff < 0 ? smaller[at] : larger[at];
      if (next == kNil) {
        next = node;
        parent[node] = at;
        return;
      }
      at = next;
    }
  }

  // Removes `node` when it is in the tree; a node with two children is
  // replaced by its in-order predecessor.
  void Remove(int32_t node) {
    if (!InTree(node)) return;
    int32_t replacement;
    if (smaller[node] == kNil) {
      replacement = larger[node];
    } else if (larger[node] == kNil) {
      replacement = smaller[node];
    } else {
      replacement = smaller[node];
      if (larger[replacement] != kNil) {
        while (larger[replacement] != kNil) replacement = larger[replacement];
        // Detach the predecessor, then give it the removed node's children.
        const int32_t up = parent[replacement];
        larger[up] = smaller[replacement];
        if (smaller[replacement] != kNil) parent[smaller[replacement]] = up;
        smaller[replacement] = smaller[node];
        parent[smaller[node]] = replacement;
      }
      larger[replacement] = larger[node];
      parent[larger[node]] = replacement;
    }
    Relink(node, replacement);
    parent[node] = kNil;
    smaller[node] = kNil;
    larger[node] = kNil;
  }
};

}  // namespace

size_t CompressLzssToBuffer(const uint8_t* input, size_t length, std::vector<uint8_t>& out) {
  const size_t start = out.size();
  auto encoder = std::make_unique_for_overwrite<LzssEncoder>();
  LzssEncoder& e = *encoder;
  std::memset(e.ring, 0, sizeof e.ring);
  for (uint32_t i = 0; i < kLzssRingSize; ++i) e.parent[i] = e.smaller[i] = e.larger[i] = kNil;
  e.root = kNil;

  size_t ahead = length < kLzssMaxMatch ? length : kLzssMaxMatch;
  auto store = [&e](uint32_t slot, uint8_t value) {
    e.ring[slot] = value;
    if (slot < kLzssMaxMatch - 1) e.ring[kLzssRingSize + slot] = value;
  };
  for (size_t i = 0; i < ahead; ++i) store(static_cast<uint32_t>(1 + i), input[i]);
  size_t next = ahead;
  uint32_t coding = 1;
  e.Insert(1);  // the tree is empty, so the first item is a literal

  uint8_t group[1 + 2 * 8];
  size_t groupSize = 1;
  int items = 0;
  group[0] = 0;
  auto finishItem = [&]() {
    if (++items == 8) {
      out.insert(out.end(), group, group + groupSize);
      group[0] = 0;
      groupSize = 1;
      items = 0;
    }
  };

  while (ahead > 0) {
    uint32_t length2 = e.matchLength;
    if (length2 > ahead) length2 = static_cast<uint32_t>(ahead);
    uint32_t consumed;
    if (length2 < kLzssMinMatch) {
      group[0] |= static_cast<uint8_t>(1u << items);
      group[groupSize++] = e.ring[coding];
      consumed = 1;
    } else {
      group[groupSize++] = static_cast<uint8_t>(e.matchPosition >> 4);
      group[groupSize++] = static_cast<uint8_t>(((e.matchPosition & 15) << 4) | (length2 - kLzssMinMatch));
      consumed = length2;
    }
    finishItem();
    for (uint32_t k = 0; k < consumed; ++k) {
      const uint32_t refill = (coding + kLzssMaxMatch) & kRingMask;
      e.Remove(static_cast<int32_t>(refill));
      if (next < length) {
        store(refill, input[next++]);
      } else {
        --ahead;
      }
      coding = (coding + 1) & kRingMask;
      if (coding != 0) {
        e.Insert(static_cast<int32_t>(coding));
      } else {
        e.matchLength = 0;  // position 0 is the end marker and is never named
      }
    }
  }

  // The end item: a reference to position 0 in the open group, or a group of
  // its own when the last one was just written.
  group[groupSize++] = 0;
  group[groupSize++] = 0;
  out.insert(out.end(), group, group + groupSize);
  return out.size() - start;
}

uint32_t CompressLzss(const uint8_t* input, FILE* out, uint32_t length) {
  if (out == nullptr) return 0;
  std::vector<uint8_t> coded;
  coded.reserve(length / 2 + 16);
  CompressLzssToBuffer(input, length, coded);
  if (std::fwrite(coded.data(), 1, coded.size(), out) != coded.size()) return 0;
  return static_cast<uint32_t>(coded.size());
}
