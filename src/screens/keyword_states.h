// The states of the glossary keywords, one byte each; kept in the global
// save file.
#pragma once

#include <cstdint>

constexpr int32_t kKeywordCount = 257;

extern uint8_t KeywordStates[kKeywordCount];
