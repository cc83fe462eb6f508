# Helpers shared by the subsystem folders.

set(BREVALON_INCLUDE_DIRS ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR})
set_property(GLOBAL PROPERTY BREVALON_ENGINE_LIBS "")

# brevalon_subsystem(<name> [DEPS libs...] [PRIVATE_DEPS libs...] [KERNELS files...])
# Builds every .cpp of the calling folder into the static library
# brevalon_<name>. DEPS are linked publicly (other brevalon_* libraries or
# imported targets). PRIVATE_DEPS are linked privately: the library's own
# sources see their headers, the libraries that link it only their code (the
# platform's wall around SDL, GTK, FreeType and fontconfig). KERNELS are
# compiled with -O3 in optimised builds, where g++ vectorises the pixel and
# codec loops.
function(brevalon_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;KERNELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX ".*/main\\.cpp$")
  if(NOT sources)
    return()
  endif()
  add_library(brevalon_${name} STATIC ${sources})
  target_include_directories(brevalon_${name} PUBLIC ${BREVALON_INCLUDE_DIRS})
  if(ARG_DEPS)
    target_link_libraries(brevalon_${name} PUBLIC ${ARG_DEPS})
  endif()
  if(ARG_PRIVATE_DEPS)
    target_link_libraries(brevalon_${name} PRIVATE ${ARG_PRIVATE_DEPS})
  endif()
  foreach(k IN LISTS ARG_KERNELS)
    set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/${k} PROPERTIES
      COMPILE_OPTIONS "$<$<CONFIG:Release,RelWithDebInfo>:-O3>")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY BREVALON_ENGINE_LIBS brevalon_${name})
endfunction()

# brevalon_engine: every engine library, linked as one group so that the
# subsystems may call each other in any direction.
function(brevalon_engine_target)
  get_property(libs GLOBAL PROPERTY BREVALON_ENGINE_LIBS)
  add_library(brevalon_engine INTERFACE)
  string(REPLACE ";" "," joined "${libs}")
  target_link_libraries(brevalon_engine INTERFACE "$<LINK_GROUP:RESCAN,${joined}>")
  target_include_directories(brevalon_engine INTERFACE ${BREVALON_INCLUDE_DIRS})
endfunction()

# brevalon_test(<subsystem> [LIBS libs...])
# One GoogleTest executable per tests/<subsystem>/ folder, registered with
# CTest test by test. LIBS defaults to the whole engine.
function(brevalon_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  if(NOT ARG_LIBS)
    set(ARG_LIBS brevalon_engine)
  endif()
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} brevalon_testing brevalon_test_records_reset GTest::gtest
    GTest::gmock GTest::gtest_main)
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()
