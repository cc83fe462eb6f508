/*
 * Holds the shared glossary keyword states; static zero-initialisation makes every keyword start
 * locked.
 */
#include "text/keyword_states.h"

uint8_t KeywordStates[kKeywordCount];
