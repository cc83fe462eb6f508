# The rotating blur drawn slowly from the night to the day.
if(TARGET demo)
  find_program(BREVALON_XDOTOOL xdotool)
  find_program(BREVALON_CONVERT convert)
  find_program(BREVALON_COMPARE compare)
  if(BREVALON_XDOTOOL AND BREVALON_CONVERT AND BREVALON_COMPARE)
    add_test(NAME e2e_transitions_rotating_blur
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/transitions_rotating_blur.sh
        $<TARGET_FILE:brevalon> $<TARGET_FILE:brevalon-tool> ${PROJECT_BINARY_DIR}/demo)
    set_tests_properties(e2e_transitions_rotating_blur PROPERTIES TIMEOUT 300)
  endif()
endif()
