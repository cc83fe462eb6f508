# ---- Sound: what the engine plays, heard through SDL's "disk" driver ----
# sound_tone_level measures one pitch in the written output; sound_lib.sh
# holds the scripts' helpers around it.
add_executable(e2e_sound_tone_level ${CMAKE_CURRENT_SOURCE_DIR}/sound_tone_level.cpp)
add_executable(e2e_sound_largest_step ${CMAKE_CURRENT_SOURCE_DIR}/sound_largest_step.cpp)
if(TARGET demo)
  find_program(BREVALON_XDOTOOL xdotool)
  find_program(BREVALON_CONVERT convert)
  find_program(BREVALON_COMPARE compare)
  if(BREVALON_XDOTOOL AND BREVALON_CONVERT AND BREVALON_COMPARE)
    foreach(name voice_with_message music_twin_and_stop system_sounds_on_choice)
      add_test(NAME e2e_sound_${name}
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/sound_${name}.sh
          $<TARGET_FILE:brevalon> $<TARGET_FILE:brevalon-tool> ${PROJECT_BINARY_DIR}/demo)
      set_tests_properties(e2e_sound_${name} PROPERTIES TIMEOUT 120
        ENVIRONMENT "TONE_LEVEL=$<TARGET_FILE:e2e_sound_tone_level>")
    endforeach()
    add_test(NAME e2e_sound_music_loop_seamless
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/sound_music_loop_seamless.sh
        $<TARGET_FILE:brevalon> $<TARGET_FILE:brevalon-tool> ${PROJECT_BINARY_DIR}/demo
        $<TARGET_FILE:e2e_sound_largest_step>)
    set_tests_properties(e2e_sound_music_loop_seamless PROPERTIES TIMEOUT 120
      ENVIRONMENT "TONE_LEVEL=$<TARGET_FILE:e2e_sound_tone_level>")
  endif()
endif()
