# The demo's scene on the window: its screenshot against a reference the
# test composes from the demo's own pictures, the animated lamp and the
# free scroll.
if(TARGET demo)
  find_program(BREVALON_XDOTOOL xdotool)
  find_program(BREVALON_CONVERT convert)
  find_program(BREVALON_COMPARE compare)
  if(BREVALON_XDOTOOL AND BREVALON_CONVERT AND BREVALON_COMPARE)
    add_test(NAME e2e_scene_demo_picture
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scene_demo_picture.sh
        $<TARGET_FILE:brevalon> $<TARGET_FILE:brevalon-tool> ${PROJECT_BINARY_DIR}/demo)
    set_tests_properties(e2e_scene_demo_picture PROPERTIES TIMEOUT 120)
  endif()
endif()
