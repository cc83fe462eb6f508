# The player quits: the close box asks the quit question, "no" keeps the
# game, "yes" ends it with the settings and the global save written.
if(TARGET demo)
  find_package(X11)
  find_program(BREVALON_XDOTOOL xdotool)
  find_program(BREVALON_XVFB_RUN xvfb-run)
  if(X11_FOUND AND BREVALON_XDOTOOL AND BREVALON_XVFB_RUN)
    add_executable(e2e_wm_delete_window ${CMAKE_CURRENT_SOURCE_DIR}/wm_delete_window.cpp)
    target_link_libraries(e2e_wm_delete_window PRIVATE X11::X11)
    foreach(name keys mouse mouse_answers)
      add_test(NAME e2e_quit_${name}
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/quit_${name}.sh
          $<TARGET_FILE:brevalon> $<TARGET_FILE:brevalon-tool> ${PROJECT_BINARY_DIR}/demo
          $<TARGET_FILE:e2e_wm_delete_window>)
      set_tests_properties(e2e_quit_${name} PROPERTIES TIMEOUT 120)
    endforeach()
  endif()
endif()
