// The game's own content tables: values that belong to one game's data
// rather than to the engine. These are the demo game's.
#pragma once

#include <cstddef>

// A large picture whose name begins with `prefix` (compared without regard
// to case) lives in `archive`. Rows are tried in order; the first match wins.
struct LargeImagePrefix {
  const char* prefix;
  const char* archive;
};

// The demo game's large pictures (base names ending in "l", e.g. "bg01l"):
//   "bg"   backgrounds            -> "LCHIP.ARC"
//   "evcg" event pictures         -> "LCHIP2.ARC"
//   "stnd" standing figure sheets -> "LCHIP3.ARC"
extern const LargeImagePrefix kLargeImagePrefixes[];
extern const size_t kLargeImagePrefixCount;

// The characters who speak, by character index 0..17. A voice file whose
// name begins with one of a character's prefixes (compared without regard
// to case, over the prefix's length) is that character's; no match is
// character 18, the characters outside the table. Each list ends with a
// null pointer; a character with an empty list never matches.
constexpr int kVoiceCharacterCount = 18;
extern const char* const* const VoicePrefixTable[kVoiceCharacterCount];

// The two mute groups of the settings screen: 1 for the characters of
// group 1, 0 for those of group 0.
extern const int CharacterClassTable[kVoiceCharacterCount];

// The characters the settings screen's voice page offers, by its selection:
// the prefix of their sample clips "<prefix>SA_<nn>.ogg".
constexpr int kSystemVoiceCount = 10;
extern const char* const SystemVoicePrefixTable[kSystemVoiceCount];
