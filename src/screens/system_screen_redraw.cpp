/*
 * Holds the two shared redraw flags and clears them together.
 */
#include "screens/system_screen_redraw.h"

int32_t SystemScreenRedraw = 0;
int32_t SystemScreenFullRedraw = 0;

void ResetSystemScreenRedraw() {
  SystemScreenRedraw = 0;
  SystemScreenFullRedraw = 0;
}
