#include "render/viewport.h"

void SetViewportScreenSize(int32_t, int32_t) {}
void MapClientPointToPicture(Point32*) {}
