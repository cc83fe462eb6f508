# The scene's composition in the whole program: the scene drawn again after
# the display is made anew.
if(TARGET demo)
  find_program(BREVALON_XDOTOOL xdotool)
  find_program(BREVALON_CONVERT convert)
  find_program(BREVALON_COMPARE compare)
  if(BREVALON_XDOTOOL AND BREVALON_CONVERT AND BREVALON_COMPARE)
    add_test(NAME e2e_compose_display_reset
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/compose_display_reset.sh
        $<TARGET_FILE:brevalon> $<TARGET_FILE:brevalon-tool> ${PROJECT_BINARY_DIR}/demo)
    set_tests_properties(e2e_compose_display_reset PROPERTIES TIMEOUT 120)
  endif()
endif()
