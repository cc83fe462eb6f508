# The reader opens the demo's glossary from a word of the story.
if(TARGET demo)
  find_program(BREVALON_XDOTOOL xdotool)
  find_program(BREVALON_CONVERT convert)
  if(BREVALON_XDOTOOL AND BREVALON_CONVERT)
    add_test(NAME e2e_glossary_screens
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/glossary_screens.sh
        $<TARGET_FILE:brevalon> $<TARGET_FILE:brevalon-tool> ${PROJECT_BINARY_DIR}/demo)
    set_tests_properties(e2e_glossary_screens PROPERTIES TIMEOUT 240)
  endif()
endif()
