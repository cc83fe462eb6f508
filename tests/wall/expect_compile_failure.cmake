# cmake -DBUILD_DIR=... -DTARGET=... -DHEADER=... -P expect_compile_failure.cmake
# Builds the probe target and passes only when it fails because HEADER is
# not found: any other failure is a fault of the probe, not the wall.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "<${HEADER}> compiles outside src/platform")
endif()
string(FIND "${output}" "fatal error: ${HEADER}: No such file or directory" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the probe failed for another reason than <${HEADER}>:\n${output}")
endif()
