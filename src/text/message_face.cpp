/*
 * Chooses the message face from the settings anew at each call, the special font taking
 * precedence.
 */
#include "text/message_face.h"

#include "core/settings_block.h"
#include "core/shell_services.h"

const char* GetMessageFace(int32_t useSpecialFont) {
  if (useSpecialFont) return gSettingsBlock.specialFontName;
  if (gSettingsBlock.useDefaultFont) return gSettingsBlock.fontName;
  return LoadResourceText(1);
}
