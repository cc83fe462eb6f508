# The shell: start-up failures, single instance, close on a signal, and a
# message box and the start-up dialog on a display.
if(TARGET demo)
  foreach(name missing_settings_key no_display second_instance sigterm_writes_settings command_line_ends)
    add_test(NAME e2e_shell_${name}
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/shell_${name}.sh
        $<TARGET_FILE:brevalon> $<TARGET_FILE:brevalon-tool> ${PROJECT_BINARY_DIR}/demo)
    set_tests_properties(e2e_shell_${name} PROPERTIES TIMEOUT 60)
  endforeach()
  find_program(BREVALON_XDOTOOL xdotool)
  find_program(BREVALON_XVFB_RUN xvfb-run)
  if(BREVALON_XDOTOOL AND BREVALON_XVFB_RUN)
    foreach(name missing_settings_key_box signal_cancels_dialog)
      add_test(NAME e2e_shell_${name}
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/shell_${name}.sh
          $<TARGET_FILE:brevalon> $<TARGET_FILE:brevalon-tool> ${PROJECT_BINARY_DIR}/demo)
      set_tests_properties(e2e_shell_${name} PROPERTIES TIMEOUT 60)
    endforeach()
  endif()
endif()
