# cmake -DROOM=<room> -DFOLDER=<src/room> -DROOMS=<a,b,...> -DUSES=<a,b,...> -DSOURCES=<f,g,...>
#       [-DSTAMP=<file>] -P check_layers.cmake
# Fails when a file of FOLDER is not among SOURCES, or includes "<room>/..." for a room of
# ROOMS that is neither ROOM nor one of USES: the layers of src/ (docs/DESIGN.md section 2).
cmake_minimum_required(VERSION 3.25)

string(REPLACE "," ";" rooms "${ROOMS}")
string(REPLACE "," ";" uses "${USES}")
string(REPLACE "," ";" sources "${SOURCES}")

set(faults "")
file(GLOB files RELATIVE ${FOLDER} ${FOLDER}/*.h ${FOLDER}/*.cpp)
foreach(file IN LISTS files)
  if(NOT file IN_LIST sources)
    string(APPEND faults "\n  src/${ROOM}/${file}: not listed in its room's sources")
  endif()
  # "room/...", <room/...> (src/ is on the include path) and "../room/..." alike.
  file(STRINGS ${FOLDER}/${file} includes ENCODING UTF-8
       REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">/]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<](\\.\\./)?([^\">/]+)/.*" "\\2" other
           "${line}")
    if(other IN_LIST rooms AND NOT other STREQUAL ROOM AND NOT other IN_LIST uses)
      string(STRIP "${line}" line)
      string(APPEND faults "\n  src/${ROOM}/${file}: ${line}: src/${ROOM} does not use src/${other}")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes against the layers of src/ (docs/DESIGN.md section 2):${faults}")
endif()
if(STAMP)
  file(WRITE ${STAMP} "")
endif()
