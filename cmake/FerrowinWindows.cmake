# What makes the program's executables proper Windows programs: the application manifest, and for
# the window's program no console window, and the icon and version information that Explorer and
# the taskbar show.
#
# The icon is drawn from data/icons/ferrowin.svg with rsvg-convert (librsvg2-bin) and packed into
# an .ico with icotool (icoutils); ImageMagick's own SVG renderer draws this icon wrong.

function(ferrowin_windows_executable target)
  find_program(FERROWIN_RSVG_CONVERT rsvg-convert REQUIRED)
  find_program(FERROWIN_ICOTOOL icotool REQUIRED)

  set(svg ${PROJECT_SOURCE_DIR}/data/icons/ferrowin.svg)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/windows)
  set(ico ${dir}/ferrowin.ico)

  # The sizes Windows asks for at 100 % to 200 % scaling; 256 is stored as PNG, as Windows expects.
  set(small_pngs)
  foreach(size 16 20 24 32 40 48 64)
    list(APPEND small_pngs ${dir}/icon-${size}.png)
  endforeach()
  set(large_png ${dir}/icon-256.png)

  set(render_commands)
  foreach(png IN LISTS small_pngs large_png)
    string(REGEX REPLACE ".*icon-([0-9]+)\\.png$" "\\1" size ${png})
    list(APPEND render_commands
      COMMAND ${FERROWIN_RSVG_CONVERT} --width ${size} --height ${size} --keep-aspect-ratio
              --output ${png} ${svg})
  endforeach()
  add_custom_command(OUTPUT ${ico}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    ${render_commands}
    COMMAND ${FERROWIN_ICOTOOL} --create --output=${ico} ${small_pngs} --raw=${large_png}
    DEPENDS ${svg}
    COMMENT "Drawing the Windows icon from ferrowin.svg"
    VERBATIM)

  # Windows' version resources have four numbers; a version of three has a zero fourth.
  set(FERROWIN_ICO ${ico})
  set(FERROWIN_VERSION_TWEAK ${PROJECT_VERSION_TWEAK})
  if(FERROWIN_VERSION_TWEAK STREQUAL "")
    set(FERROWIN_VERSION_TWEAK 0)
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/data/windows/ferrowin.rc.in ${dir}/ferrowin.rc @ONLY)
  ferrowin_windows_manifest_rc(${dir})
  set_source_files_properties(${dir}/ferrowin.rc PROPERTIES
    OBJECT_DEPENDS "${ico};${PROJECT_SOURCE_DIR}/data/windows/ferrowin.manifest")

  target_sources(${target} PRIVATE ${dir}/ferrowin.rc ${ico})
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
endfunction()

# The manifest's resource script, manifest.rc in `dir`, which ferrowin.rc includes.
function(ferrowin_windows_manifest_rc dir)
  set(FERROWIN_MANIFEST ${PROJECT_SOURCE_DIR}/data/windows/ferrowin.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/data/windows/manifest.rc.in ${dir}/manifest.rc @ONLY)
endfunction()

# The application manifest (data/windows/ferrowin.manifest) alone, for the console program: it
# runs as the user who starts it, on Windows 10 and 11, with paths longer than 260 characters, and
# is aware of each monitor's DPI (v2), as Qt makes the window's program.
function(ferrowin_windows_manifest target)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/windows-${target})
  ferrowin_windows_manifest_rc(${dir})
  set_source_files_properties(${dir}/manifest.rc PROPERTIES
    OBJECT_DEPENDS ${PROJECT_SOURCE_DIR}/data/windows/ferrowin.manifest)
  target_sources(${target} PRIVATE ${dir}/manifest.rc)
endfunction()
