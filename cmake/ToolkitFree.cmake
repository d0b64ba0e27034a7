# The folders whose code uses no window toolkit (the core, the driver and the shared window
# model) are built with ToolkitFree.h forced into every source, so that an include of Qt or of
# the Win32 window API there fails to compile. The probes below, built by a test, show that it
# does.

set(TSIFROMER_TOOLKIT_FREE_HEADER ${CMAKE_CURRENT_LIST_DIR}/ToolkitFree.h)

function(tsifromer_toolkit_free target)
  target_compile_options(${target} PRIVATE "SHELL:-include \"${TSIFROMER_TOOLKIT_FREE_HEADER}\"")
endfunction()

# Every target that compiles sources, created in each folder given; called once they all exist,
# so that a target added later to one of them is covered without a word.
function(tsifromer_toolkit_free_folders)
  foreach(folder ${ARGN})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        tsifromer_toolkit_free(${target})
      endif()
    endforeach()
  endforeach()
endfunction()

# Each probe is a source that must fail to compile under the header, and the control one that
# must compile, all with the flags of the folders above; outside the default build.
function(tsifromer_toolkit_free_test)
  set(probes NamesQt)
  # Where Qt's headers are installed the path that reaches them from /usr/include is tried too.
  find_file(TSIFROMER_QT_CONFIG_MACROS qt6/QtCore/qtconfigmacros.h)
  if(TSIFROMER_QT_CONFIG_MACROS)
    list(APPEND probes IncludesQt)
  endif()
  if(WIN32)
    list(APPEND probes CallsWin32Window)
  endif()
  set(targets)
  foreach(probe ${probes} ToolkitFreeControl)
    set(target toolkit_probe_${probe})
    add_library(${target} OBJECT EXCLUDE_FROM_ALL
      ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/probes/${probe}.cpp)
    target_link_libraries(${target} PRIVATE tsifromer_warnings)
    tsifromer_toolkit_free(${target})
    if(NOT probe STREQUAL ToolkitFreeControl)
      list(APPEND targets ${target})
    endif()
  endforeach()
  add_test(NAME ToolkitBoundaryHolds
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DCONFIG=$<CONFIG>
      "-DPROBES=${targets}" -DCONTROL=toolkit_probe_ToolkitFreeControl
      -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CheckToolkitFree.cmake)
  # It runs the build tool in the build tree: never beside another run of it.
  set_tests_properties(ToolkitBoundaryHolds PROPERTIES RESOURCE_LOCK build_tree TIMEOUT 120)
endfunction()
