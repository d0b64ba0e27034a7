# Two clean clones of one commit, built at two paths, give the same bytes in every artifact.
# What differed between them: the folders' paths, which the compiler writes into the debug
# information and into __FILE__ (and the build-id of an ELF program is computed over all of it,
# so stripping does not help), Qt's resource times, and on Windows the linker's time stamp. The
# time that does go into an archive comes from SOURCE_DATE_EPOCH, the commit's (test.sh sets
# it, and cpack takes it from git itself).
#
# Generated sources (moc, rcc, the version header) live in the build folder, so that folder is
# mapped too; GCC takes the last option that matches, so it comes after the source folder's.
add_compile_options(
  "-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=./"
  "-ffile-prefix-map=${PROJECT_BINARY_DIR}/=./build/")

# Qt's resource format 2 and later stores each file's modification time (or SOURCE_DATE_EPOCH),
# which a build at another time, or of another commit in the same folder, writes anew; format 1
# stores none, and the program reads no resource's time.
set(CMAKE_AUTORCC_OPTIONS --format-version 1)

if(WIN32)
  # Without a time stamp ld 2.40 computes the PE checksum itself, over the fixed header.
  add_link_options(-Wl,--no-insert-timestamp)
  # Flags that cost nothing: the programs are ready for a terminal server, and they register no
  # SEH frame (DWARF-2 unwinding; faults arrive through the vectored handler and the unhandled-
  # exception filter, neither of which is a frame), so the loader may refuse any handler that
  # would point into them.
  add_link_options(-Wl,--tsaware,--no-seh)
endif()
