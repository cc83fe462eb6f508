# The 3D pass in the demo: the tour's last change shatters the night into
# turning pieces over the day, and a close of the window during it asks the
# quit question as the 3D Yes/No overlay. It looks at moving pictures, so
# it runs alone.
if(TARGET demo AND TARGET e2e_wm_delete_window)
  find_program(BREVALON_CONVERT convert)
  find_program(BREVALON_COMPARE compare)
  if(BREVALON_CONVERT AND BREVALON_COMPARE)
    add_test(NAME e2e_render_shatter_and_quit_overlay
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/render_shatter_and_quit_overlay.sh
        $<TARGET_FILE:brevalon> $<TARGET_FILE:brevalon-tool> ${PROJECT_BINARY_DIR}/demo
        $<TARGET_FILE:e2e_wm_delete_window>)
    set_tests_properties(e2e_render_shatter_and_quit_overlay PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
  endif()
endif()
