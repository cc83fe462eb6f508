# The settings screen: a text speed and a window opacity chosen by clicks
# take effect on the next message and are kept over a quit and a restart.
# The close box's helper comes from quit.cmake.
if(TARGET demo AND TARGET e2e_wm_delete_window)
  find_program(BREVALON_CONVERT convert)
  find_program(BREVALON_COMPARE compare)
  if(BREVALON_CONVERT AND BREVALON_COMPARE)
    add_test(NAME e2e_settings_speed_and_opacity_kept
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/settings_speed_and_opacity_kept.sh
        $<TARGET_FILE:brevalon> $<TARGET_FILE:brevalon-tool> ${PROJECT_BINARY_DIR}/demo
        $<TARGET_FILE:e2e_wm_delete_window>)
    set_tests_properties(e2e_settings_speed_and_opacity_kept PROPERTIES TIMEOUT 180)
  endif()
endif()
