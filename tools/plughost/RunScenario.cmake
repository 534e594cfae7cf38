# Plays one scenario with the host stand-in in a fresh host folder and
# compares what it printed, followed by "exit <status>", with the expected
# file. Arguments: PLUGHOST, PLUGIN, CALVOR (the Calvor stand-in's library),
# SCENARIO (<name>.txt beside <name>.expected and, when the scenario needs
# files in the host folder, a folder <name>.host), WORK (a folder for the
# run), EMULATOR (the command that runs a target program, if any) and
# WINDOWS (paths for a Windows program under wine) and, optionally,
# STATION: a folder name under drive C: of the wine prefix that is to be the
# host folder (a link to the run's own), so that what the windows show of it
# is the same on every machine.
#
# A scenario whose first line starts with "# beside the host program" runs
# as installed: host program, Calvor and plug-in copied into one folder with
# a Cyrillic name, the host folder found from the program's own path.
get_filename_component(dir ${SCENARIO} DIRECTORY)
get_filename_component(name ${SCENARIO} NAME_WE)
file(STRINGS ${SCENARIO} first LIMIT_COUNT 1)
set(beside OFF)
if(first MATCHES "^# beside the host program")
  set(beside ON)
endif()
set(host ${WORK}/host)
if(beside)
  set(host "${WORK}/Хост станции")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${host})
if(IS_DIRECTORY ${dir}/${name}.host)
  file(COPY ${dir}/${name}.host/ DESTINATION ${host})
endif()
set(options --host-dir ${host})
if(beside)
  file(COPY ${PLUGHOST} ${PLUGIN} ${CALVOR} DESTINATION ${host})
  get_filename_component(file ${PLUGHOST} NAME)
  set(PLUGHOST ${host}/${file})
  get_filename_component(file ${PLUGIN} NAME)
  set(PLUGIN ${host}/${file})
  set(options "")
endif()

function(native_path out path)
  if(WINDOWS)
    string(REPLACE "/" "\\" path "Z:${path}")  # wine's drive Z: is the root
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()
native_path(plugin_arg ${PLUGIN})
native_path(script_arg ${SCENARIO})
if(options AND STATION)
  set(prefix $ENV{WINEPREFIX})
  if(NOT prefix)
    set(prefix $ENV{HOME}/.wine)
  endif()
  set(drive_c ${prefix}/dosdevices/c:)
  if(NOT IS_DIRECTORY ${drive_c})
    message(FATAL_ERROR "${name}: no drive C: in the wine prefix ${prefix}")
  endif()
  file(REMOVE ${drive_c}/${STATION})
  file(CREATE_LINK ${host} ${drive_c}/${STATION} SYMBOLIC)
  set(options --host-dir "C:\\${STATION}")
elseif(options)
  native_path(host_arg ${host})
  set(options --host-dir ${host_arg})
endif()

execute_process(COMMAND ${EMULATOR} ${PLUGHOST} ${options} ${plugin_arg} ${script_arg}
                WORKING_DIRECTORY ${host} INPUT_FILE /dev/null
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
string(APPEND out "exit ${status}\n")
set(expected "")
if(EXISTS ${dir}/${name}.expected)
  file(READ ${dir}/${name}.expected expected)
endif()
if(NOT out STREQUAL expected)
  file(WRITE ${WORK}/actual.txt "${out}")
  execute_process(COMMAND diff -u ${dir}/${name}.expected ${WORK}/actual.txt OUTPUT_VARIABLE diff)
  message(FATAL_ERROR "${name}: the output differs from ${name}.expected\n${diff}\nstandard error:\n${err}")
endif()
