// Must not compile outside src/platform: FreeType is behind the platform wall.
#include <ft2build.h>
