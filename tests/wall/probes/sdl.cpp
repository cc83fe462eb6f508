// Must not compile outside src/platform: SDL is behind the platform wall.
#include <SDL.h>
