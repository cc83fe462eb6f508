#include "render/render_entry_points.h"

RenderEntryPoints gRenderEntryPoints;

void InstallRenderEntryPoints() { gRenderEntryPoints = RenderEntryPoints{}; }
