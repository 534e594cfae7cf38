# What both Windows toolchain files share: Debian's mingw-w64 cross
# compilers of the posix thread model (the win32 one has no std::thread or
# std::mutex) for QZ_CROSS_TRIPLE, and wine as the emulator for the tests.
# A fresh prefix and one wine server per test run are scripts/test_windows'
# business.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${QZ_CROSS_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QZ_CROSS_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QZ_CROSS_TRIPLE}-windres)

# Libraries, headers and packages of the target only; programs of the host.
set(CMAKE_FIND_ROOT_PATH /usr/${QZ_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# QZ_WINE: the loader (`wine`, or /usr/lib/wine/wine64 where the kernel runs
# no 32-bit program); OFF builds the tests without anything to run them.
find_program(QZ_WINE wine NO_CMAKE_FIND_ROOT_PATH)
if(QZ_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QZ_WINE})
endif()
