# How the project's targets are made: the build options they all share, and the layers of src/
# with the headers each of them may see.

# The warnings, and in the builds that ask for them the sanitizers and the fuzzer's coverage
# instrumentation. Every target of the project links this, libraries included, so that a fault
# inside them stops a sanitized test or the fuzzer; Qt and the other libraries of the
# distribution are not instrumented, which is why leaks found only inside them may be suppressed
# (scripts/lsan.supp). Only the fuzz targets themselves link libFuzzer's main (fuzz/).
add_library(ferrowin_build_options INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(ferrowin_build_options INTERFACE -Wall -Wextra -Wpedantic)
endif()
if(FERROWIN_SANITIZE)
  target_compile_options(ferrowin_build_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g)
  target_link_options(ferrowin_build_options INTERFACE -fsanitize=address,undefined)
endif()
if(FERROWIN_BUILD_FUZZ)
  target_compile_options(ferrowin_build_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
  target_link_options(ferrowin_build_options INTERFACE -fsanitize=address,undefined)
endif()

# Makes the library ferrowin_<layer> of src/<layer> a layer above the named ones: it links them
# and sees its own headers and those of every layer below it, and no others, so that an include
# that runs upward does not build. Its include folder in the build tree holds symbolic links to
# just those source folders; sources name headers by their layer ("store/line_array.h").
#   ferrowin_layer(<layer> [BELOW <layer>...])
function(ferrowin_layer layer)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "BELOW")
  set(target ferrowin_${layer})
  set(visible ${layer})
  foreach(lower IN LISTS ARG_BELOW)
    get_target_property(lower_visible ferrowin_${lower} FERROWIN_VISIBLE_LAYERS)
    list(APPEND visible ${lower_visible})
    target_link_libraries(${target} PUBLIC ferrowin_${lower})
  endforeach()
  list(REMOVE_DUPLICATES visible)
  set_target_properties(${target} PROPERTIES FERROWIN_VISIBLE_LAYERS "${visible}")

  # Links left by an earlier configure go first: a layer moved down must stop seeing them.
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/include)
  file(GLOB old_links LIST_DIRECTORIES true ${dir}/*)
  if(old_links)
    file(REMOVE ${old_links})
  endif()
  file(MAKE_DIRECTORY ${dir})
  foreach(name IN LISTS visible)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${name} ${dir}/${name} SYMBOLIC)
  endforeach()
  # Whoever links the layer sees what it sees, which for another layer is never more than its own.
  target_include_directories(${target} PUBLIC ${dir})
  target_link_libraries(${target} PRIVATE ferrowin_build_options)
endfunction()

# Fails the configure when a target of the project does not link ferrowin_build_options: it would
# build without the warnings, and a sanitized or fuzz build would miss faults inside it. A target
# with the property FERROWIN_NOT_SANITIZED (a library preloaded into other programs, which must
# not bring a sanitizer's runtime along) is the one exception; it sets its warnings itself.
function(ferrowin_check_build_options dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      get_target_property(libraries ${target} LINK_LIBRARIES)
      get_target_property(not_sanitized ${target} FERROWIN_NOT_SANITIZED)
      if(NOT not_sanitized AND NOT "ferrowin_build_options" IN_LIST libraries)
        message(FATAL_ERROR "The target ${target} (${dir}) does not link ferrowin_build_options")
      endif()
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    ferrowin_check_build_options(${subdirectory})
  endforeach()
endfunction()
