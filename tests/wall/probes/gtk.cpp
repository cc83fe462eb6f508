// Must not compile outside src/platform: GTK is behind the platform wall.
#include <gtk/gtk.h>
