# Saved games on the demo: a quick save made mid-scene, the engine ended and
# started again from that save; a save and a load through the save/load
# screen with clicks; a refused load and a switch to full screen with the
# load screen open; the autosaves and the quick save on the screen's last
# page, one of them loaded; the load screen restricted when opened from the
# title's settings.
if(TARGET demo)
  find_program(BREVALON_XDOTOOL xdotool)
  find_program(BREVALON_CONVERT convert)
  find_program(BREVALON_COMPARE compare)
  if(BREVALON_XDOTOOL AND BREVALON_CONVERT AND BREVALON_COMPARE)
    add_test(NAME e2e_saves_quick_save_and_restart
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/saves_quick_save_and_restart.sh
        $<TARGET_FILE:brevalon> $<TARGET_FILE:brevalon-tool> ${PROJECT_BINARY_DIR}/demo)
    set_tests_properties(e2e_saves_quick_save_and_restart PROPERTIES TIMEOUT 120)
    add_test(NAME e2e_saves_screen_save_and_load
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/saves_screen_save_and_load.sh
        $<TARGET_FILE:brevalon> $<TARGET_FILE:brevalon-tool> ${PROJECT_BINARY_DIR}/demo)
    set_tests_properties(e2e_saves_screen_save_and_load PROPERTIES TIMEOUT 180)
    add_test(NAME e2e_saves_screen_refused_load_and_full_screen
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/saves_screen_refused_load_and_full_screen.sh
        $<TARGET_FILE:brevalon> $<TARGET_FILE:brevalon-tool> ${PROJECT_BINARY_DIR}/demo)
    set_tests_properties(e2e_saves_screen_refused_load_and_full_screen PROPERTIES TIMEOUT 240)
    add_test(NAME e2e_saves_autosaves_page_nine
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/saves_autosaves_page_nine.sh
        $<TARGET_FILE:brevalon> $<TARGET_FILE:brevalon-tool> ${PROJECT_BINARY_DIR}/demo)
    set_tests_properties(e2e_saves_autosaves_page_nine PROPERTIES TIMEOUT 300)
    add_test(NAME e2e_saves_screen_restricted_from_title
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/saves_screen_restricted_from_title.sh
        $<TARGET_FILE:brevalon> $<TARGET_FILE:brevalon-tool> ${PROJECT_BINARY_DIR}/demo)
    set_tests_properties(e2e_saves_screen_restricted_from_title PROPERTIES TIMEOUT 180)
    add_test(NAME e2e_saves_novel_page_load
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/saves_novel_page_load.sh
        $<TARGET_FILE:brevalon> $<TARGET_FILE:brevalon-tool> ${PROJECT_BINARY_DIR}/demo)
    set_tests_properties(e2e_saves_novel_page_load PROPERTIES TIMEOUT 300)
  endif()
endif()
