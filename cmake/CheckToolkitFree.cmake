# cmake -DBUILD_DIR=... -DCONFIG=... -DPROBES=a;b -DCONTROL=c -P CheckToolkitFree.cmake
# Builds each probe target, which must fail for the poison of ToolkitFree.h, and the control
# target, which must build.

function(build target result_var output_var)
  set(config)
  if(CONFIG)
    set(config --config ${CONFIG})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target} ${config}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${result_var} ${result} PARENT_SCOPE)
  set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

build(${CONTROL} result output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The control source does not build with the toolkit guard:\n${output}")
endif()

foreach(probe ${PROBES})
  build(${probe} result output)
  if(result EQUAL 0)
    message(FATAL_ERROR "${probe} compiled: the toolkit boundary does not hold")
  endif()
  if(NOT output MATCHES "poisoned")
    message(FATAL_ERROR "${probe} failed, but not for the toolkit guard:\n${output}")
  endif()
  message(STATUS "${probe}: refused, as it must be")
endforeach()
