# The reader opens the backlog with the wheel, replays a line's voice from
# it and closes it again.
if(TARGET demo)
  find_program(BREVALON_XDOTOOL xdotool)
  find_program(BREVALON_CONVERT convert)
  find_program(BREVALON_COMPARE compare)
  if(BREVALON_XDOTOOL AND BREVALON_CONVERT AND BREVALON_COMPARE)
    add_test(NAME e2e_backlog_wheel_and_replay
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/backlog_wheel_and_replay.sh
        $<TARGET_FILE:brevalon> $<TARGET_FILE:brevalon-tool> ${PROJECT_BINARY_DIR}/demo)
    set_tests_properties(e2e_backlog_wheel_and_replay PROPERTIES TIMEOUT 180
      ENVIRONMENT "TONE_LEVEL=$<TARGET_FILE:e2e_sound_tone_level>")
  endif()
endif()
