# cmake -DSTEP=install|deb|validate-desktop ... -P install-steps.cmake
# Makes the install tree or the Debian package the install tests look at, each into a folder
# emptied first, or runs desktop-file-validate so that its warnings fail the test as errors do.

if(STEP STREQUAL "install")
  file(REMOVE_RECURSE ${OUT})
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${OUT} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${rc})")
  endif()
elseif(STEP STREQUAL "deb")
  file(REMOVE_RECURSE ${OUT})
  execute_process(COMMAND ${CPACK} -G DEB --config ${BINARY_DIR}/CPackConfig.cmake -B ${OUT}
    WORKING_DIRECTORY ${BINARY_DIR} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cpack -G DEB failed (${rc})")
  endif()
elseif(STEP STREQUAL "validate-desktop")
  execute_process(COMMAND desktop-file-validate ${OUT} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  message("${out}")
  if(NOT rc EQUAL 0 OR out MATCHES ": (error|warning): ")
    message(FATAL_ERROR "desktop-file-validate found faults in ${OUT}")
  endif()
else()
  message(FATAL_ERROR "unknown STEP '${STEP}'")
endif()
