# What the host and Windows see of every built DLL and program, checked with
# objdump as part of the tests: the exports, the imported DLLs, and on
# 32-bit x86 the stdcall returns and the resolver called with the name in EAX.
function(qz_check_image target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EXPORTS;IMPORTS;STDCALL;RESOLVED")
  if(NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(arg_STDCALL "")
    set(arg_RESOLVED "")
  endif()
  add_test(NAME ${target}_windows_image
           COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DIMAGE=$<TARGET_FILE:${target}>
                   "-DEXPORTS=${arg_EXPORTS}" "-DIMPORTS=${arg_IMPORTS}" "-DSTDCALL=${arg_STDCALL}"
                   "-DRESOLVED=${arg_RESOLVED}" -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CheckWindowsImage.cmake)
  set_tests_properties(${target}_windows_image PROPERTIES LABELS images)
endfunction()

qz_check_image(Morvel EXPORTS SHOWPARAM STDCALL SHOWPARAM@20=0x14 IMPORTS Calvor.dll!SendParam)
qz_check_image(Tarvex EXPORTS SHOWPARAM STDCALL SHOWPARAM@20=0x14
               RESOLVED Hx_SendModuleBData Hx_SendModuleBData_Thread)
qz_check_image(Ombrix EXPORTS SHOWPARAM STDCALL SHOWPARAM@20=0x14)
qz_check_image(Dorra EXPORTS SHOWPARAM STDCALL SHOWPARAM@20=0x14)
qz_check_image(Calvor_library EXPORTS CalvorSetListener SendParam STDCALL SendParam@12=0xc)
qz_check_image(Tessor)
qz_check_image(plughost EXPORTS QzHeadlessAttach IMPORTS Calvor.dll!CalvorSetListener)
