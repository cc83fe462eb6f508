# The interpreter inside the whole program: a script's own loop does not
# take the window away from the player.
if(TARGET demo AND TARGET e2e_wm_delete_window)
  add_test(NAME e2e_script_if_loop_stays_responsive
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/script_if_loop_stays_responsive.sh
      $<TARGET_FILE:brevalon> $<TARGET_FILE:brevalon-tool> ${PROJECT_BINARY_DIR}/demo
      $<TARGET_FILE:e2e_wm_delete_window>)
  set_tests_properties(e2e_script_if_loop_stays_responsive PROPERTIES TIMEOUT 120)
endif()
