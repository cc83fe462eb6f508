# The frame at rest: at a click wait only the blinking icon changes.
if(TARGET demo)
  find_program(BREVALON_XDOTOOL xdotool)
  find_program(BREVALON_CONVERT convert)
  find_program(BREVALON_COMPARE compare)
  if(BREVALON_XDOTOOL AND BREVALON_CONVERT AND BREVALON_COMPARE)
    add_test(NAME e2e_frame_click_wait_blinks_alone
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/frame_click_wait_blinks_alone.sh
        $<TARGET_FILE:brevalon> $<TARGET_FILE:brevalon-tool> ${PROJECT_BINARY_DIR}/demo)
    set_tests_properties(e2e_frame_click_wait_blinks_alone PROPERTIES TIMEOUT 120)
  endif()
endif()
