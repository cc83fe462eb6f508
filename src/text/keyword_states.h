// Per glossary keyword: 0 locked, 1 unlocked, 2 viewed. Saved in the global
// save file.
#pragma once

#include <cstdint>

constexpr int32_t kKeywordCount = 257;

extern uint8_t KeywordStates[kKeywordCount];
