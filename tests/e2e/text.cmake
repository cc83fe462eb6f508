# The road of one message on the demo game: the first message is typed into
# the message window with its speaker, and a click brings the next one.
if(TARGET demo)
  find_program(BREVALON_XDOTOOL xdotool)
  find_program(BREVALON_CONVERT convert)
  find_program(BREVALON_COMPARE compare)
  if(BREVALON_XDOTOOL AND BREVALON_CONVERT AND BREVALON_COMPARE)
    foreach(name message_typed_and_advanced)
      add_test(NAME e2e_text_${name}
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/text_${name}.sh
          $<TARGET_FILE:brevalon> $<TARGET_FILE:brevalon-tool> ${PROJECT_BINARY_DIR}/demo)
      set_tests_properties(e2e_text_${name} PROPERTIES TIMEOUT 120)
    endforeach()
  endif()
endif()

# Without a face that draws Japanese the engine says so and goes on.
if(TARGET demo)
  add_test(NAME e2e_text_no_japanese_font
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/text_no_japanese_font.sh
      $<TARGET_FILE:brevalon> $<TARGET_FILE:brevalon-tool> ${PROJECT_BINARY_DIR}/demo)
  set_tests_properties(e2e_text_no_japanese_font PROPERTIES TIMEOUT 60)
endif()

# The demo's chapter in novel mode: its page fills over the darkened scene
# and a click after the page's last row opens the next page.
if(TARGET demo)
  find_program(BREVALON_XDOTOOL xdotool)
  find_program(BREVALON_CONVERT convert)
  find_program(BREVALON_COMPARE compare)
  if(BREVALON_XDOTOOL AND BREVALON_CONVERT AND BREVALON_COMPARE)
    add_test(NAME e2e_text_novel_page_turns
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/text_novel_page_turns.sh
        $<TARGET_FILE:brevalon> $<TARGET_FILE:brevalon-tool> ${PROJECT_BINARY_DIR}/demo)
    set_tests_properties(e2e_text_novel_page_turns PROPERTIES TIMEOUT 300)
  endif()
endif()
