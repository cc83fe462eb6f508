/*
 * Resets the text table first; resetting later would wipe InstallNovelPage's entries.
 */
#include "text/text_entry_points.h"

#include "text/novel_page.h"
#include "text/text_labels.h"

TextEntryPoints gTextEntryPoints;

void InstallTextEntryPoints() {
  gTextEntryPoints = TextEntryPoints{};
  InstallTextLabels();
  InstallNovelPage();
}
