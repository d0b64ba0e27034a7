# Run by cpack after it packed (CPACK_POST_BUILD_SCRIPTS), before it copies the packages to
# their folder: SHA256SUMS there, as sha256sum writes it, for `sha256sum -c`.
set(lines "")
list(SORT CPACK_PACKAGE_FILES)
foreach(package ${CPACK_PACKAGE_FILES})
  get_filename_component(name ${package} NAME)
  file(SHA256 ${package} hash)
  string(APPEND lines "${hash}  ${name}\n")
endforeach()
file(WRITE ${CPACK_PACKAGE_DIRECTORY}/${CPACK_OUTPUT_FILE_PREFIX}/SHA256SUMS "${lines}")
