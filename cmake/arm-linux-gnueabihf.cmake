# Cross build for the ARMv7 acquisition board (32-bit, hard float) with
# Debian's arm-linux-gnueabihf toolchain. Target programs (tests, test
# discovery, the server the end-to-end tests start) run under qemu-arm with
# the toolchain's sysroot as library prefix, so no binfmt_misc is needed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(QZ_CROSS_TRIPLE arm-linux-gnueabihf)
set(QZ_CROSS_SYSROOT /usr/${QZ_CROSS_TRIPLE})

set(CMAKE_C_COMPILER ${QZ_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${QZ_CROSS_TRIPLE}-g++)

# Libraries, headers and packages of the target only; programs of the host.
set(CMAKE_FIND_ROOT_PATH ${QZ_CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# An ARMv7-A core, not qemu's default (which has later instructions too), so
# code that needs more than the board has fails here.
set(QZ_QEMU_CPU cortex-a9 CACHE STRING "processor qemu-arm emulates for the tests")
find_program(QZ_QEMU_ARM qemu-arm NO_CMAKE_FIND_ROOT_PATH)
if(QZ_QEMU_ARM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QZ_QEMU_ARM} -cpu ${QZ_QEMU_CPU} -L ${QZ_CROSS_SYSROOT})
endif()
