# The Debian package. `cpack -G DEB` in a build directory makes dist/tsifromer_<version>_amd64.deb
# (and dist/SHA256SUMS) from the project's install rules, plus the files Debian expects beside them: the copyright,
# the changelog and a manual page for each program.

if(NOT (UNIX AND NOT APPLE))
  return()
endif()

set(TSIFROMER_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TSIFROMER_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME})

# Debian wants the changelog and the manual pages compressed at the highest level and without
# the file's name and time in the header (-n), so that two builds give the same bytes.
find_program(TSIFROMER_GZIP gzip REQUIRED)
set(TSIFROMER_PACKAGING_OUT ${PROJECT_BINARY_DIR}/packaging)
set(tsifromer_gz_files)
function(tsifromer_gzip source)
  get_filename_component(name ${source} NAME)
  set(copy ${TSIFROMER_PACKAGING_OUT}/${name})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${TSIFROMER_GZIP} -9nf ${copy}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  set(tsifromer_gz_files ${tsifromer_gz_files} ${copy}.gz PARENT_SCOPE)
endfunction()

# The version has no Debian revision, so this is a native package, whose Debian changelog is
# named changelog.gz (lintian keeps changelog.Debian.gz for packages of an upstream release).
tsifromer_gzip(${TSIFROMER_PACKAGING_DIR}/changelog)
if(BUILD_TESTING)
  add_test(NAME packaging_changelog_names_the_version
    COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${TSIFROMER_PACKAGING_DIR}/changelog
      -DVERSION=${PROJECT_VERSION} -P ${TSIFROMER_PACKAGING_DIR}/check-changelog.cmake)
endif()
set(tsifromer_man_pages tsifromer-keys.1)
if(TSIFROMER_BUILD_UI)
  list(APPEND tsifromer_man_pages tsifromer.1)
endif()
foreach(page ${tsifromer_man_pages})
  # The pages carry the version in their footer.
  configure_file(${TSIFROMER_PACKAGING_DIR}/${page}.in ${TSIFROMER_PACKAGING_OUT}/src/${page} @ONLY)
  tsifromer_gzip(${TSIFROMER_PACKAGING_OUT}/src/${page})
  install(FILES ${TSIFROMER_PACKAGING_OUT}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(packaging_files ALL DEPENDS ${tsifromer_gz_files})

install(FILES ${TSIFROMER_PACKAGING_DIR}/copyright ${TSIFROMER_PACKAGING_OUT}/changelog.gz
  DESTINATION ${TSIFROMER_DOC_DIR})

# A stripped install (CPack's, or `cmake --install --strip`) also drops the compiler's notes,
# as Debian's own packages do; the programs' rules above have run by now.
set(TSIFROMER_PROGRAMS tsifromer-keys)
if(TSIFROMER_BUILD_UI)
  list(APPEND TSIFROMER_PROGRAMS tsifromer)
endif()
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program ${TSIFROMER_PROGRAMS})
      set(file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\")
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        --remove-section=.note \"\${file}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Цифромер developers")
set(CPACK_PACKAGE_CONTACT "The Цифромер developers <developers@tsifromer.ru>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop calculator with immediate left-to-right execution")
# Lines of at most 79 columns; CPack indents them and writes an empty line as " .".
set(CPACK_PACKAGE_DESCRIPTION [[
Цифромер is a small calculator with a Russian interface: a single-line
display and a keypad of 23 buttons for the ten digits, the decimal comma,
clear, the four arithmetic operations, equals, square, square root, and the
sine, cosine, tangent and cotangent of an angle in degrees.

Operations apply strictly from left to right, without precedence, so
12 + 3 * 2 = gives 30. Arithmetic runs in the x87 80-bit extended format and
results show at most 15 significant digits.

The package also holds tsifromer-keys, the same calculator without a window:
it reads key commands on standard input and answers each with the
calculator's state, for scripts and tests.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Directories made for the package get 0755 whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# One compressing thread: xz's stream depends on how many there are.
set(CPACK_THREADS 1)
# The package into dist/, with SHA256SUMS beside it, and the time its files carry from the
# commit (CPackProjectConfig.cmake), so that two builds of one commit give the same bytes.
set(CPACK_OUTPUT_FILE_PREFIX dist)
set(CPACK_POST_BUILD_SCRIPTS ${TSIFROMER_PACKAGING_DIR}/write-sha256sums.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${TSIFROMER_PACKAGING_DIR}/CPackProjectConfig.cmake)
set(CPACK_TSIFROMER_SOURCE_DIR ${PROJECT_SOURCE_DIR})
if(TSIFROMER_BUILD_UI)
  # Qt opens its platform plugin (xcb) at run time, so dpkg-shlibdeps cannot see it. The
  # windows prefer Liberation Sans, and Qt's own texts come in Russian from its translations.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, qt6-translations-l10n")
endif()

include(CPack)
