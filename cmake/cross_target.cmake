# What a cross build needs besides the toolchain file: GoogleTest compiled
# for the target from Debian's source package (its libgtest-dev is
# host-only); for the board server also 64-bit file offsets, the emulator
# command the end-to-end tests put in front of the server program they
# start, and a statically linked server.
set(QZ_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources built for the target")
if(NOT EXISTS ${QZ_GTEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${QZ_GTEST_SOURCE} (Debian package googletest)")
endif()

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${QZ_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Lets find_package(GTest) accept the targets just defined (GTest::gtest and
# GTest::gtest_main are aliases made by GoogleTest's own build).
set(GTEST_INCLUDE_DIR ${QZ_GTEST_SOURCE}/googletest/include CACHE PATH "" FORCE)
set(GTEST_LIBRARY gtest CACHE STRING "" FORCE)
set(GTEST_MAIN_LIBRARY gtest_main CACHE STRING "" FORCE)
set(GMOCK_LIBRARY gmock CACHE STRING "" FORCE)
set(GMOCK_MAIN_LIBRARY gmock_main CACHE STRING "" FORCE)

if(WIN32)
  return()  # no board server on Windows
endif()

# 64-bit off_t on the 32-bit target too, so a physical address of 2 GiB or
# more stays a positive /dev/mem offset for mmap.
add_compile_definitions(_FILE_OFFSET_BITS=64)

if(CMAKE_CROSSCOMPILING_EMULATOR)
  # A test running under the emulator cannot exec a target program itself.
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " _qz_emulator)
  add_compile_definitions(QZ_EMULATOR="${_qz_emulator}")
endif()

# The board's own C and C++ libraries may be older than the toolchain's: the
# server program is linked statically, so it runs wherever it is copied.
function(qz_static_server)
  if(TARGET qzserver)
    target_link_options(qzserver PRIVATE -static)
  endif()
endfunction()
cmake_language(DEFER CALL qz_static_server)
