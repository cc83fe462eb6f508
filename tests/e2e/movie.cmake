# The demo's movies: the opening shows its frames and a click skips it to
# the message after it, over the looping background movie.
if(TARGET demo)
  find_program(BREVALON_XDOTOOL xdotool)
  find_program(BREVALON_CONVERT convert)
  if(BREVALON_XDOTOOL AND BREVALON_CONVERT)
    add_test(NAME e2e_movie_opening_skipped
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/movie_opening_skipped.sh
        $<TARGET_FILE:brevalon> $<TARGET_FILE:brevalon-tool> ${PROJECT_BINARY_DIR}/demo)
    # It watches moving pictures.
    set_tests_properties(e2e_movie_opening_skipped PROPERTIES TIMEOUT 240 RUN_SERIAL TRUE)
  endif()
endif()
