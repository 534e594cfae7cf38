# What a Windows build adds to the toolchain file: every DLL and program
# carries its C and C++ run-time, the thread library and the platform
# layer, so it needs only Windows' own DLLs; the Unicode API throughout;
# test discovery at test time, under the emulator (wine).
set(QZ_PLATFORM_LIBRARY_TYPE STATIC)

add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
add_link_options(-static)

set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
