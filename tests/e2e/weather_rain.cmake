# The slanted rain drawn over the night scene.
if(TARGET demo)
  find_program(BREVALON_XDOTOOL xdotool)
  find_program(BREVALON_CONVERT convert)
  find_program(BREVALON_COMPARE compare)
  if(BREVALON_XDOTOOL AND BREVALON_CONVERT AND BREVALON_COMPARE)
    add_test(NAME e2e_weather_slanted_rain
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/weather_slanted_rain.sh
        $<TARGET_FILE:brevalon> $<TARGET_FILE:brevalon-tool> ${PROJECT_BINARY_DIR}/demo)
    set_tests_properties(e2e_weather_slanted_rain PROPERTIES TIMEOUT 180)
  endif()
endif()
