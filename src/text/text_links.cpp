/*
 * Defines the shared hook table; static storage starts it zeroed.
 */
#include "text/text_links.h"

TextLinks gTextLinks;
