# Fails when a product source includes a folder above its own. Run as
#   cmake -DSOURCE_DIR=<project root> -P check-layers.cmake
# The rule is kept by folder, not by file, so that files may move between a
# folder's platform subfolders (posix/, windows/, qt/, x11/) without touching it.
# A folder may always include itself; within platform/ its parts may include
# one another. platform/text is the standard-library module every floor may use.
set(allowed_platform platform)
set(allowed_packing packing platform/files platform/text)
set(allowed_folder folder packing platform/shell platform/text)
set(allowed_cli cli folder packing platform)
set(allowed_app app folder packing platform)
set(floors platform packing folder cli app)
# Folders that may be included at all: the floors and what sits over them.
set(project_folders ${floors} tests bench)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check-layers: give -DSOURCE_DIR=<project root>")
endif()

# True in ${out} when include (a path from the project root) lies in one of the folders.
function(inside out include)
  set(${out} FALSE PARENT_SCOPE)
  foreach(folder IN LISTS ARGN)
    string(LENGTH "${folder}/" length)
    string(SUBSTRING "${include}" 0 ${length} head)
    if(head STREQUAL "${folder}/")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

set(faults "")
set(checked 0)
foreach(floor IN LISTS floors)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} LIST_DIRECTORIES false
       ${SOURCE_DIR}/${floor}/*.h ${SOURCE_DIR}/${floor}/*.hpp ${SOURCE_DIR}/${floor}/*.cpp
       ${SOURCE_DIR}/${floor}/*.c ${SOURCE_DIR}/${floor}/*.rc ${SOURCE_DIR}/${floor}/*.in)
  foreach(source IN LISTS sources)
    math(EXPR checked "${checked} + 1")
    file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" include "${line}")
      if(include MATCHES "(^|/)\\.\\.(/|$)")
        string(APPEND faults "  ${source}: ${include} (a path that climbs out of its folder)\n")
        continue()
      endif()
      inside(ours "${include}" ${project_folders})
      if(NOT ours)
        continue() # the system's, a library's, or a file beside the source
      endif()
      inside(fine "${include}" ${allowed_${floor}})
      if(NOT fine)
        string(REPLACE ";" ", " allowed "${allowed_${floor}}")
        string(APPEND faults "  ${source}: ${include} (${floor} may include only ${allowed})\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "check-layers: no sources under ${SOURCE_DIR}")
endif()
if(faults)
  message(FATAL_ERROR "check-layers: includes that run up a floor:\n${faults}")
endif()
message(STATUS "check-layers: ${checked} sources, every include stays on its floor or below")
