/*
 * Holds one state byte per glossary keyword, all initially 0.
 */
#include "screens/keyword_states.h"

uint8_t KeywordStates[kKeywordCount] = {};
