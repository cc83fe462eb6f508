# The engine started on the demo game.
if(TARGET demo)
  foreach(name demo_runs missing_save)
    add_test(NAME e2e_engine_${name}
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/engine_${name}.sh
        $<TARGET_FILE:brevalon> $<TARGET_FILE:brevalon-tool> ${PROJECT_BINARY_DIR}/demo)
    set_tests_properties(e2e_engine_${name} PROPERTIES TIMEOUT 120)
  endforeach()
endif()
