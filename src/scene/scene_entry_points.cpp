#include "scene/scene_entry_points.h"

SceneEntryPoints gSceneEntryPoints;

void InstallSceneEntryPoints() { gSceneEntryPoints = SceneEntryPoints{}; }
