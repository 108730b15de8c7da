# The layers of the tree, checked on every build: a file may include only from its own folder and from
# the folders below it, and no file outside src/*/gui/ and src/audio/sound/ may include Qt Widgets,
# Print Support or Multimedia. (Those modules are not on the core's include path either, so a bare
# <QWidget> in a core file does not even compile.)
#
# Included from the top-level CMakeLists.txt it adds the check to the build; run with cmake -P (ROOT set
# to the source tree, STAMP to the file it touches when all is well) it checks.

# The folders a file of each folder may include from, besides its own. Core folders first (lower ones
# never include higher ones), then the windows, which sit above the whole core.
set(core_folders support db audio clips log forms devtools updates proof shell)
set(allowed_support "")
set(allowed_db support)
set(allowed_audio support)
set(allowed_clips audio support)
set(allowed_log db support)
set(allowed_forms db support)
set(allowed_devtools db support)
set(allowed_updates db support)
set(allowed_proof clips audio log db support)
set(allowed_shell log db support)
set(allowed_cli ${core_folders})
set(allowed_split audio)
set(allowed_audio/sound audio support)
set(allowed_forms/gui ${core_folders})
set(allowed_support/gui ${core_folders} forms/gui)
set(allowed_audio/gui ${core_folders} forms/gui support/gui)
set(allowed_updates/gui ${core_folders} forms/gui support/gui)
set(allowed_devtools/gui ${core_folders} forms/gui support/gui)
set(allowed_log/gui ${core_folders} forms/gui support/gui audio/gui)
set(allowed_shell/gui ${core_folders} forms/gui support/gui audio/gui updates/gui devtools/gui log/gui)
set(allowed_app ${core_folders} audio/sound forms/gui support/gui audio/gui updates/gui devtools/gui log/gui
  shell/gui)

# The folder a path of the tree (relative to the root) belongs to.
function(clarigos_layer_of path out)
  if(path MATCHES "^tools/split/")
    set(${out} split PARENT_SCOPE)
  elseif(path MATCHES "^src/([a-z]+)/(gui|sound)/")
    set(${out} "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}" PARENT_SCOPE)
  elseif(path MATCHES "^src/([a-z]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
  file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/src/*.h" "${ROOT}/src/*.cpp" "${ROOT}/tools/*.h"
    "${ROOT}/tools/*.cpp")
  set(faults "")
  foreach(file IN LISTS sources)
    clarigos_layer_of("${file}" layer)
    if(NOT DEFINED allowed_${layer})
      list(APPEND faults "${file}: folder ${layer} has no place in the layers (cmake/CheckLayers.cmake)")
      continue()
    endif()
    get_filename_component(dir "${file}" DIRECTORY)
    file(STRINGS "${ROOT}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS includes)
      if(line MATCHES "#[ \t]*include[ \t]*<(QtWidgets|QtPrintSupport|QtMultimedia)/")
        set(module "${CMAKE_MATCH_1}")
        if(NOT layer MATCHES "/(gui|sound)$" AND NOT layer STREQUAL "app")
          list(APPEND faults "${file}: ${module} belongs to the windows and the sound, not to ${layer}")
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(included "${CMAKE_MATCH_1}")
        # As the compiler finds it: beside the file first, then under src/.
        if(EXISTS "${ROOT}/${dir}/${included}")
          file(REAL_PATH "${ROOT}/${dir}/${included}" target)
        else()
          file(REAL_PATH "${ROOT}/src/${included}" target)
        endif()
        file(RELATIVE_PATH target "${ROOT}" "${target}")
        clarigos_layer_of("${target}" target_layer)
        if(target_layer STREQUAL "" OR target_layer STREQUAL layer)
          continue()
        endif()
        if(NOT target_layer IN_LIST allowed_${layer})
          list(APPEND faults "${file}: ${layer} may not include ${target} (${target_layer})")
        endif()
      endif()
    endforeach()
  endforeach()
  if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Includes across the layers:\n  ${text}")
  endif()
  file(TOUCH "${STAMP}")
  return()
endif()

# The check runs again whenever a source of the tree changes (a new file re-runs the glob).
file(GLOB_RECURSE clarigos_layer_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.h
  ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/tools/*.h ${PROJECT_SOURCE_DIR}/tools/*.cpp)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/layers.stamp
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DSTAMP=${CMAKE_BINARY_DIR}/layers.stamp
    -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS ${clarigos_layer_sources} ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Checking the includes across the layers")
add_custom_target(clarigos_layers ALL DEPENDS ${CMAKE_BINARY_DIR}/layers.stamp)
add_dependencies(clarigos_core clarigos_layers)
