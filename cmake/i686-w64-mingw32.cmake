# 32-bit Windows (what ships: the recording host is a 32-bit program).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(QZ_CROSS_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
