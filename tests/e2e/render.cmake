# ---- Renderer: a picture loaded into a slot reaches the window ----
# The check program opens the window through the platform layer, presents a
# picture made by the image writer and compares a root-window screenshot.
add_executable(e2e_render_picture_check ${CMAKE_CURRENT_SOURCE_DIR}/render_picture_check.cpp)
target_link_libraries(e2e_render_picture_check PRIVATE brevalon_engine brevalon_tools brevalon_testing)
find_program(BREVALON_XVFB_RUN xvfb-run)
find_program(BREVALON_IMPORT import)
if(BREVALON_XVFB_RUN AND BREVALON_IMPORT)
  add_test(NAME e2e_render_picture_in_window
    COMMAND ${BREVALON_XVFB_RUN} -a -s "-screen 0 1280x800x24" $<TARGET_FILE:e2e_render_picture_check>)
  set_tests_properties(e2e_render_picture_in_window PROPERTIES TIMEOUT 120
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/render_lsan.supp")
endif()
