# The reader clicks through the demo's town map.
if(TARGET demo)
  find_program(BREVALON_XDOTOOL xdotool)
  find_program(BREVALON_CONVERT convert)
  if(BREVALON_XDOTOOL AND BREVALON_CONVERT)
    add_test(NAME e2e_select_map_areas
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/select_map_areas.sh
        $<TARGET_FILE:brevalon> $<TARGET_FILE:brevalon-tool> ${PROJECT_BINARY_DIR}/demo)
    set_tests_properties(e2e_select_map_areas PROPERTIES TIMEOUT 180)
  endif()
endif()
