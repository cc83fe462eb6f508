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

# Waits up to SECONDS (default 10) until the level of HZ passes the test
# TEST LIMIT ("-ge 1000", "-lt 300"); prints the level seen last.
wait_for_level() {
  local hz=$1 test=$2 limit=$3 tries=$(( ${4:-10} * 10 )) level=0
  for _ in $(seq "$tries"); do
    level=$(tone_level "$hz")
    [ "$level" "$test" "$limit" ] && { echo "$level"; return 0; }
    sleep 0.1
  done
  echo "$level"
  return 1
}

# wait_for_tone HZ MIN [SECONDS]: HZ sounds at amplitude MIN or more.
wait_for_tone() { wait_for_level "$1" -ge "$2" "${3:-10}"; }
# wait_for_no_tone HZ MAX [SECONDS]: HZ has fallen below amplitude MAX.
wait_for_no_tone() { wait_for_level "$1" -lt "$2" "${3:-10}"; }
