/*
 * Defines the zero-initialised page record, so novel mode starts switched off.
 */
#include "text/novel_page_state.h"

NovelPageState gNovelPageState;
