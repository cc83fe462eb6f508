# The scene effects on the demo game: the snow of the night scene, and the
# overlays, inset panel, marker and skip indicator of the effects tour, its
# fog, news band and fairy trail.
if(TARGET demo)
  find_program(BREVALON_XDOTOOL xdotool)
  find_program(BREVALON_CONVERT convert)
  find_program(BREVALON_COMPARE compare)
  if(BREVALON_XDOTOOL AND BREVALON_CONVERT AND BREVALON_COMPARE)
    foreach(name snow_falls overlays fog_ticker_fairy mat_plays)
      add_test(NAME e2e_effects_${name}
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/effects_${name}.sh
          $<TARGET_FILE:brevalon> $<TARGET_FILE:brevalon-tool> ${PROJECT_BINARY_DIR}/demo)
      # Alone, so that its screenshots do not slow the other checks that time theirs.
      set_tests_properties(e2e_effects_${name} PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)
    endforeach()
    # The effects tour is reached through four choices and then a message
    # at a time, which takes a loaded machine a few minutes.
    set_tests_properties(e2e_effects_overlays PROPERTIES TIMEOUT 300)
  endif()
endif()
