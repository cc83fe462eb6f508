/*
 * Defines the shared skip-key flag, which starts as not held.
 */
#include "input/skip_key.h"

int32_t SkipKeyDown = 0;
