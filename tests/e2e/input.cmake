# The reader plays the demo with the mouse and the keyboard.
if(TARGET demo)
  find_program(BREVALON_XDOTOOL xdotool)
  find_program(BREVALON_CONVERT convert)
  find_program(BREVALON_COMPARE compare)
  if(BREVALON_XDOTOOL AND BREVALON_CONVERT AND BREVALON_COMPARE)
    add_test(NAME e2e_input_click_hide_skip
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/input_click_hide_skip.sh
        $<TARGET_FILE:brevalon> $<TARGET_FILE:brevalon-tool> ${PROJECT_BINARY_DIR}/demo)
    set_tests_properties(e2e_input_click_hide_skip PROPERTIES TIMEOUT 180)
    add_test(NAME e2e_input_skip_unread
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/input_skip_unread.sh
        $<TARGET_FILE:brevalon> $<TARGET_FILE:brevalon-tool> ${PROJECT_BINARY_DIR}/demo)
    set_tests_properties(e2e_input_skip_unread PROPERTIES TIMEOUT 120)
  endif()
endif()
