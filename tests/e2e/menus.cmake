# The reader's menus: the right button opens the system menu, its item
# returns to the title after the question, and the title starts the story
# again.
if(TARGET demo)
  find_program(BREVALON_XDOTOOL xdotool)
  find_program(BREVALON_CONVERT convert)
  if(BREVALON_XDOTOOL AND BREVALON_CONVERT)
    add_test(NAME e2e_menus_return_to_title
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/menus_return_to_title.sh
        $<TARGET_FILE:brevalon> $<TARGET_FILE:brevalon-tool> ${PROJECT_BINARY_DIR}/demo)
    set_tests_properties(e2e_menus_return_to_title PROPERTIES TIMEOUT 240)
  endif()
endif()
