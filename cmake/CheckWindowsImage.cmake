# Checks a built DLL or program the way the recording host and Windows see
# it, with the toolchain's objdump. Arguments:
#   OBJDUMP, IMAGE     the tool and the file
#   EXPORTS            the only names it may export (ordinals from 1 on)
#   IMPORTS            DLL!function pairs it must import besides Windows' own
#                      DLLs; no other DLL may be imported
#   STDCALL            name=bytes: the function returns removing that many
#                      bytes of arguments (32-bit images)
#   RESOLVED           names the image passes to the host's resolver with
#                      the name in EAX (32-bit images)
cmake_minimum_required(VERSION 3.20)  # script mode: today's policies
set(ENV{LC_ALL} C)  # objdump's own words, untranslated
set(windows_dlls kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll ole32.dll oleaut32.dll msvcrt.dll
                 comctl32.dll comdlg32.dll)

function(fail what)
  message(FATAL_ERROR "${IMAGE}: ${what}")
endfunction()

execute_process(COMMAND ${OBJDUMP} -p ${IMAGE} OUTPUT_VARIABLE headers RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  fail("objdump failed")
endif()

# Exports: "[   i] name" lines of the name table, "+base[ n]" ordinals.
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)*" table "${headers}")
string(REGEX MATCHALL "\\[ *[0-9]+\\] [A-Za-z_@0-9]+" exported "${table}")
list(TRANSFORM exported REPLACE "^\\[ *[0-9]+\\] " "")
if(NOT "${exported}" STREQUAL "${EXPORTS}")
  fail("exports '${exported}', not '${EXPORTS}'")
endif()
set(ordinal 0)
foreach(name ${EXPORTS})
  math(EXPR ordinal "${ordinal} + 1")
  if(NOT headers MATCHES "\\+base\\[ *${ordinal}\\]")
    fail("no export at ordinal ${ordinal}")
  endif()
endforeach()

# Imports: each "DLL Name:" block with its function names.
string(REGEX MATCHALL "DLL Name: [^\n]+" dlls "${headers}")
list(TRANSFORM dlls REPLACE "DLL Name: " "")
set(required_dlls "")
foreach(pair ${IMPORTS})
  string(REPLACE "!" ";" parts "${pair}")
  list(GET parts 0 dll)
  list(GET parts 1 fn)
  list(APPEND required_dlls ${dll})
  string(REGEX MATCH "DLL Name: ${dll}\n([^\n]+\n)*" block "${headers}")
  if(NOT block MATCHES "[0-9]+ +${fn}\n")
    fail("does not import ${fn} from ${dll}")
  endif()
endforeach()
foreach(dll ${dlls})
  string(TOLOWER "${dll}" lower)
  if(NOT lower IN_LIST windows_dlls AND NOT dll IN_LIST required_dlls)
    fail("imports from ${dll}")
  endif()
endforeach()

if(STDCALL OR RESOLVED)
  execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn ${IMAGE} OUTPUT_VARIABLE code)
endif()
foreach(pair ${STDCALL})
  string(REPLACE "=" ";" parts "${pair}")
  list(GET parts 0 fn)
  list(GET parts 1 bytes)
  string(REGEX MATCH "<_${fn}>:\n([^\n]+\n)*" body "${code}")
  if(NOT body MATCHES "\tret +\\$${bytes}\n" OR body MATCHES "\tret *\n")
    fail("${fn} does not end with ret $${bytes}")
  endif()
endforeach()

# A resolver call: the name's address loaded into EAX, then the call.
string(REGEX MATCHALL "mov +\\$0x[0-9a-f]+,%eax\n[^\n]*call +\\*" calls "${code}")
set(passed "")
foreach(call ${calls})
  string(REGEX MATCH "0x[0-9a-f]+" address "${call}")
  math(EXPR stop "${address} + 64" OUTPUT_FORMAT HEXADECIMAL)
  execute_process(COMMAND ${OBJDUMP} -s --start-address=${address} --stop-address=${stop} ${IMAGE}
                  OUTPUT_VARIABLE dump)
  # Lines " address 4 groups of 8 hex digits  characters".
  string(REGEX MATCHALL "\n [0-9a-f]+ [^\n]+" lines "${dump}")
  set(text "")
  foreach(line ${lines})
    string(REGEX REPLACE "^\n [0-9a-f]+ " "" line "${line}")
    string(SUBSTRING "${line}" 37 -1 chars)
    string(APPEND text "${chars}")
  endforeach()
  string(REGEX MATCH "^[^.]*" name "${text}")
  list(APPEND passed ${name})
endforeach()
foreach(name ${RESOLVED})
  if(NOT name IN_LIST passed)
    fail("no call passing \"${name}\" in EAX (found: ${passed})")
  endif()
endforeach()
