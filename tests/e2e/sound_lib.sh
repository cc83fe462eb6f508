# Listening to the engine in the whole-program tests: SDL's "disk" audio
# driver writes the mixed output (44100 Hz, 16-bit stereo, in real time) to
# a file, and sound_tone_level measures one pitch in it: in its latest
# part, or at its loudest since a mark (the file's size noted earlier, so
# a short sound is caught however late the look comes).
# lib.sh sources this file, and run_in_display gives it to the scripts run
# in the display; the measures need TONE_LEVEL (the sound_tone_level
# program).

# Output goes to $SOUND_OUT instead of the dummy driver.
use_disk_audio() {
  SOUND_OUT="$WORK/sound.raw"
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$SOUND_OUT" SOUND_OUT TONE_LEVEL
}

# The amplitude of HZ over the latest 0.25 s of the output, on side $2
# ("left", "right", or "both" by default).
tone_level() { "$TONE_LEVEL" "$SOUND_OUT" "$1" 0.25 0 "${2:-both}"; }

# Prints the output's size now: a mark for peak_since.
sound_mark() { stat -c %s "$SOUND_OUT" 2>/dev/null || echo 0; }

# peak_since MARK HZ [SIDE]: the highest amplitude of HZ over 0.25 s
# windows (stepped by 0.05 s) of the output written since MARK.
peak_since() { "$TONE_LEVEL" --peak-since "$SOUND_OUT" "$2" "$1" "${3:-both}"; }

# wait_for_peak MARK HZ MIN [SECONDS]: waits up to SECONDS (default 10)
# until HZ has sounded at amplitude MIN or more since MARK; prints the peak
# seen last.
wait_for_peak() {
  local mark=$1 hz=$2 min=$3 end=$((SECONDS + ${4:-10})) level=0
  while :; do
    level=$(peak_since "$mark" "$hz")
    [ "$level" -ge "$min" ] && { echo "$level"; return 0; }
    [ "$SECONDS" -lt "$end" ] || break
    sleep 0.1
  done
  echo "$level"
  return 1
}

# Waits up to SECONDS (default 10) until the level of HZ passes the test
# TEST LIMIT ("-ge 1000", "-lt 300"); prints the level seen last.
wait_for_level() {
  local hz=$1 test=$2 limit=$3 end=$((SECONDS + ${4:-10})) level=0
  while :; do
    level=$(tone_level "$hz")
    [ "$level" "$test" "$limit" ] && { echo "$level"; return 0; }
    [ "$SECONDS" -lt "$end" ] || break
    sleep 0.1
  done
  echo "$level"
  return 1
}

# wait_for_tone HZ MIN [SECONDS]: HZ sounds at amplitude MIN or more.
wait_for_tone() { wait_for_level "$1" -ge "$2" "${3:-10}"; }
# wait_for_no_tone HZ MAX [SECONDS]: HZ has fallen below amplitude MAX.
wait_for_no_tone() { wait_for_level "$1" -lt "$2" "${3:-10}"; }
