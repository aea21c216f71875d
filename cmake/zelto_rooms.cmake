# The rooms of src/, each a static library of its own, and the check that keeps their includes
# to the layers.
#
# zelto_room(<room> [USES <room>...] [LINKS <library>...] SOURCES <file>... [PROGRAM <file>...])
#   Makes zelto_<room> from src/<room>/<file>..., linked to zelto_<used> for each room it USES
#   (and to the LINKS, libraries from outside). A room may use only rooms made before it, so
#   the order of the calls is the order of the layers and no two rooms can need each other.
#   PROGRAM files (a front end's main.cpp) are checked with the room but left to the program.
#   Before the library is built, every file of src/<room>/ is read (cmake -P of
#   check_layers.cmake): a file missing from SOURCES, or an #include "<other room>/..." of a
#   room it does not USES, fails the build.

# Every room's name, from the bottom up: an include of any of them is checked.
set(ZELTO_ROOMS text platform set progress recovery split restore join settings app gui cli)
set(ZELTO_LAYER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/check_layers.cmake)

function(zelto_room room)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USES;LINKS;SOURCES;PROGRAM")
  get_property(made GLOBAL PROPERTY ZELTO_ROOMS_MADE)
  foreach(used IN LISTS arg_USES)
    if(NOT used IN_LIST made)
      message(FATAL_ERROR "src/${room} uses src/${used}, which is not a room made before it")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY ZELTO_ROOMS_MADE ${room})

  set(folder ${PROJECT_SOURCE_DIR}/src/${room})
  list(TRANSFORM arg_SOURCES PREPEND ${folder}/ OUTPUT_VARIABLE paths)
  list(TRANSFORM arg_PROGRAM PREPEND ${folder}/ OUTPUT_VARIABLE program)
  add_library(zelto_${room} STATIC ${paths})
  target_include_directories(zelto_${room} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  list(TRANSFORM arg_USES PREPEND zelto_ OUTPUT_VARIABLE used_targets)
  target_link_libraries(zelto_${room} PUBLIC ${used_targets} ${arg_LINKS})

  string(REPLACE ";" "," rooms "${ZELTO_ROOMS}")
  string(REPLACE ";" "," uses "${arg_USES}")
  string(REPLACE ";" "," sources "${arg_SOURCES};${arg_PROGRAM}")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/layers/${room}.checked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOM=${room} -DFOLDER=${folder} -DROOMS=${rooms} -DUSES=${uses}
            -DSOURCES=${sources} -DSTAMP=${stamp} -P ${ZELTO_LAYER_SCRIPT}
    DEPENDS ${paths} ${program} ${ZELTO_LAYER_SCRIPT}
    COMMENT "Checking the includes of src/${room} against the layers"
    VERBATIM)
  add_custom_target(zelto_${room}_layers DEPENDS ${stamp})
  add_dependencies(zelto_${room} zelto_${room}_layers)
endfunction()
