#!/usr/bin/env bash
# The platform wall for headers on the compiler's default paths (iconv.h,
# <SDL2/SDL.h>, <fontconfig/fontconfig.h>, <libavcodec/...>), which no link
# visibility can hide: no file outside src/platform includes them, nor the
# platform's internal headers that do. The files listed in ALLOWED talk to SDL
# on purpose and are linked to it on their own; tests/wall/probes are the
# lines that must not compile.
set -euo pipefail
root=${1:?usage: check_platform_headers.sh <source root>}
cd "$root"

ALLOWED=(
  tests/platform/input_source_test.cpp  # feeds the input source SDL events
  tests/input/input_test_support.h      # SDL events and a virtual controller
  bench/process/bare_sdl_present.cpp    # the bare SDL program measured against
  bench/process/present_probe.cpp       # wraps SDL_RenderPresent in a process
  tools/lib/ogg_writer.cpp              # encodes test and demo sounds with libvorbisenc
  bench/sound_mix.cpp                   # libvorbis's own decode loop, measured against
  tools/lib/movie_writer.cpp            # encodes test and demo movies with FFmpeg
  bench/movie_decode.cpp                # FFmpeg's own decode loop, measured against
)

pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]('
pattern+='SDL[^/>"]*\.h|SDL2/|gtk/|gdk/|glib|gio/|cairo|pango|ft2build\.h|freetype/|fontconfig/|iconv\.h|'
pattern+='opencv2/|vorbis/|ogg/|'
pattern+='libavcodec/|libavformat/|libavutil/|libswscale/|libswresample/|'
pattern+='platform/[a-z_]*_internal\.h)'

found=0
while IFS= read -r hit; do
  file=${hit%%:*}
  allowed=0
  for a in "${ALLOWED[@]}"; do [ "$file" = "$a" ] && allowed=1; done
  if [ "$allowed" -eq 0 ]; then
    echo "platform header outside src/platform: $hit" >&2
    found=1
  fi
done < <(grep -rEn --include='*.cpp' --include='*.h' --include='*.cc' --include='*.hpp' "$pattern" \
           src tools tests bench fuzz demo 2>/dev/null | grep -v -e '^src/platform/' -e '^tests/wall/probes/' || true)

# A check that finds nothing must still be able to find something.
probe=$(mktemp)
trap 'rm -f "$probe"' EXIT
printf '#include <SDL2/SDL.h>\n' >"$probe"
grep -qE "$pattern" "$probe" || { echo "the header pattern matches nothing" >&2; exit 1; }

exit "$found"
