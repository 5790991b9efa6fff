# The two Windows programs as built, checked on the build machine (ctest runs this script there):
# each carries the application manifest as a resource (RT_MANIFEST, type 24), and each starts under
# the emulator (Wine): ferrowin-cli.exe prints its version, and ferrowin.exe, which makes Qt's GUI
# application (and with it the windows platform, which sets its DPI awareness) before it runs the
# command line, exports the demo game folder's values.
#
#   cmake -D OBJDUMP=... -D EMULATOR=... -D PROGRAM_DIR=... -D DEMO_GAME=... -D WORK_DIR=...
#         -P windows_programs.cmake

foreach(program ferrowin.exe ferrowin-cli.exe)
  execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM_DIR}/${program}
                  OUTPUT_VARIABLE headers RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} cannot read ${program}")
  endif()
  # objdump lists the resource types at the first level of the resource directory, each entry
  # indented by three blanks; the manifest's type is 24 (0x18).
  if(NOT headers MATCHES "\n[0-9a-f]+   Entry: ID: 0x000018,")
    message(FATAL_ERROR "${program} carries no application manifest (no resource of type 24)")
  endif()
  message(STATUS "${program} carries an application manifest")
endforeach()

# A path on the build machine as the Windows programs under Wine see it (Wine's drive Z: is /).
function(windows_path path out)
  string(REPLACE "/" "\\" path "${path}")
  set(${out} "Z:${path}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${EMULATOR} ${PROGRAM_DIR}/ferrowin-cli.exe --version
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT out MATCHES "^Ferrowin [0-9]")
  message(FATAL_ERROR "ferrowin-cli.exe --version: exit ${status}\n${out}${err}")
endif()
message(STATUS "ferrowin-cli.exe --version: ${out}")

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
windows_path(${WORK_DIR}/values.ltx values)
windows_path(${DEMO_GAME} game)
execute_process(COMMAND ${EMULATOR} ${PROGRAM_DIR}/ferrowin.exe --export ${values} --game ${game}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS ${WORK_DIR}/values.ltx)
  message(FATAL_ERROR "ferrowin.exe --export: exit ${status}, no values file\n${out}${err}")
endif()
file(STRINGS ${WORK_DIR}/values.ltx sections REGEX "^\\[actor_immunities_gd_novice\\]")
if(NOT sections)
  message(FATAL_ERROR "ferrowin.exe --export wrote no immunities into ${WORK_DIR}/values.ltx")
endif()
message(STATUS "ferrowin.exe exported the demo game's values")
