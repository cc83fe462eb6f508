# Listening to the engine in the whole-program tests: SDL's "disk" audio
# driver writes the mixed output (44100 Hz, 16-bit stereo, in real time) to
# a file, and sound_tone_level measures one pitch in its latest part.
# Source after lib.sh; needs TONE_LEVEL (the sound_tone_level program).

# Output goes to $SOUND_OUT instead of the dummy driver.
use_disk_audio() {
  SOUND_OUT="$WORK/sound.raw"
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$SOUND_OUT" SOUND_OUT TONE_LEVEL
}

# The amplitude of HZ over the latest 0.25 s of the output, on side $2
# ("left", "right", or "both" by default).
tone_level() { "$TONE_LEVEL" "$SOUND_OUT" "$1" 0.25 0 "${2:-both}"; }

# Waits up to SECONDS (default 10) until HZ sounds at amplitude MIN or more
# in the latest output; prints the level seen last.
wait_for_tone() {
  local hz=$1 min=$2 tries=$(( ${3:-10} * 10 )) level=0
  for _ in $(seq "$tries"); do
    level=$(tone_level "$hz")
    [ "$level" -ge "$min" ] && { echo "$level"; return 0; }
    sleep 0.1
  done
  echo "$level"
  return 1
}

# Waits up to SECONDS (default 10) until HZ has fallen below amplitude MAX.
wait_for_no_tone() {
  local hz=$1 max=$2 tries=$(( ${3:-10} * 10 )) level=0
  for _ in $(seq "$tries"); do
    level=$(tone_level "$hz")
    [ "$level" -lt "$max" ] && { echo "$level"; return 0; }
    sleep 0.1
  done
  echo "$level"
  return 1
}
