/*
 * Holds the one shared hook table, with its entries empty at start.
 */
#include "scene/scene_draw_hooks.h"

SceneDrawHooks gSceneDrawHooks;
