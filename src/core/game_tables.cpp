#include "core/game_tables.h"

const LargeImagePrefix kLargeImagePrefixes[] = {
    {"bg", "LCHIP.ARC"},     // full-screen backgrounds
    {"evcg", "LCHIP2.ARC"},  // event pictures
    {"stnd", "LCHIP3.ARC"},  // standing figure sheets
};

const size_t kLargeImagePrefixCount = sizeof(kLargeImagePrefixes) / sizeof(kLargeImagePrefixes[0]);

namespace {

// The demo's cast: ten named characters with a four-letter voice prefix
// each ("aris0001.ogg" is a line of Arisa's); indexes 10..17 are unused.
const char* const kArisa[] = {"aris", nullptr};
const char* const kMina[] = {"mina", nullptr};
const char* const kKaori[] = {"kaor", nullptr};
const char* const kYuki[] = {"yuki", nullptr};
const char* const kSora[] = {"sora", nullptr};
const char* const kHana[] = {"hana", nullptr};
const char* const kRiku[] = {"riku", nullptr};
const char* const kTomo[] = {"tomo", nullptr};
const char* const kShio[] = {"shio", nullptr};
const char* const kNagi[] = {"nagi", nullptr};
const char* const kNobody[] = {nullptr};

}  // namespace

const char* const* const VoicePrefixTable[kVoiceCharacterCount] = {
    kArisa, kMina,   kKaori,  kYuki,   kSora,   kHana,   kRiku,   kTomo,   kShio,
    kNagi,  kNobody, kNobody, kNobody, kNobody, kNobody, kNobody, kNobody, kNobody,
};

// Group 1: the heroines and the unused places after the cast; group 0: the rest.
const int CharacterClassTable[kVoiceCharacterCount] = {1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0};

const char* const SystemVoicePrefixTable[kSystemVoiceCount] = {
    "aris", "mina", "kaor", "yuki", "sora", "hana", "riku", "tomo", "shio", "nagi",
};
