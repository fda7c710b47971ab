# Fails when a product source includes a folder above its own, or a system or
# toolkit header outside a folder made for that system or toolkit. Run as
#   cmake -DSOURCE_DIR=<project root> -P check-layers.cmake
# The rules are kept by folder, not by file, so that files may move between a
# folder's platform subfolders without touching them. A folder may always
# include itself. platform/text is the standard-library module every floor may
# use; platform/files and platform/text stay free of the toolkit's parts.
cmake_policy(SET CMP0057 NEW) # if(IN_LIST)

set(allowed_platform/files platform/files platform/text)
set(allowed_platform/text platform/text)
set(allowed_platform platform)
set(allowed_packing packing platform/files platform/text)
set(allowed_folder folder packing platform/shell platform/text)
set(allowed_cli cli folder packing platform)
set(allowed_app app folder packing platform)
# Each source belongs to the first of these its path starts with.
set(units platform/files platform/text platform packing folder cli app)
# Folders that may be included at all: the floors and what sits over them.
set(project_folders platform packing folder cli app tests bench)
# Subfolders, at any depth, for one system or toolkit: the only places where
# headers other than the standard library's may be included, and for the
# toolkit's headers (Qt) only folders named qt.
set(system_folders posix linux windows qt x11)

# The C++ standard library (C++23), and the compiler's vector intrinsics.
set(standard_headers
  algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv
  chrono cinttypes climits clocale cmath codecvt compare complex concepts condition_variable
  coroutine csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar
  cwctype deque exception execution expected filesystem flat_map flat_set format forward_list
  fstream functional future generator initializer_list iomanip ios iosfwd iostream istream
  iterator latch limits list locale map mdspan memory memory_resource mutex new numbers numeric
  optional ostream print queue random ranges ratio regex scoped_allocator semaphore set
  shared_mutex source_location span spanstream sstream stack stacktrace stdexcept stdfloat
  stop_token streambuf string string_view syncstream system_error thread tuple type_traits
  typeindex typeinfo unordered_map unordered_set utility valarray variant vector version)
set(intrinsics_regex "^(arm_neon|[a-z0-9]*intrin)\\.h$")
set(toolkit_regex "^Q[A-Za-z0-9]*(/|$)")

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

# The folders of source's path, as a list.
function(folders_of out source)
  get_filename_component(folder "${source}" DIRECTORY)
  string(REPLACE "/" ";" parts "${folder}")
  set(${out} ${parts} PARENT_SCOPE)
endfunction()

set(faults "")
set(checked 0)
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} LIST_DIRECTORIES false
     ${SOURCE_DIR}/platform/* ${SOURCE_DIR}/packing/* ${SOURCE_DIR}/folder/* ${SOURCE_DIR}/cli/*
     ${SOURCE_DIR}/app/*)
list(FILTER sources INCLUDE REGEX "\\.(h|hpp|cpp|c|rc|in)$")
foreach(source IN LISTS sources)
  set(unit "")
  foreach(candidate IN LISTS units)
    inside(in "${source}" ${candidate})
    if(in)
      set(unit ${candidate})
      break()
    endif()
  endforeach()
  folders_of(parts "${source}")
  set(system_folder FALSE)
  foreach(part IN LISTS parts)
    if(part IN_LIST system_folders)
      set(system_folder TRUE)
    endif()
  endforeach()
  math(EXPR checked "${checked} + 1")
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"].*$" "\\1;\\2" found "${line}")
    list(GET found 0 bracket)
    list(GET found 1 include)
    if(include MATCHES "(^|/)\\.\\.(/|$)")
      string(APPEND faults "  ${source}: ${include} (a path that climbs out of its folder)\n")
      continue()
    endif()
    inside(ours "${include}" ${project_folders})
    if(ours)
      inside(fine "${include}" ${allowed_${unit}})
      if(NOT fine)
        string(REPLACE ";" ", " allowed "${allowed_${unit}}")
        string(APPEND faults "  ${source}: ${include} (${unit} may include only ${allowed})\n")
      endif()
      continue()
    endif()
    if(NOT bracket STREQUAL "<" OR include IN_LIST standard_headers OR include MATCHES "${intrinsics_regex}")
      continue() # a file beside the source, or the standard library's
    endif()
    if(include MATCHES "${toolkit_regex}")
      if(NOT "qt" IN_LIST parts)
        string(APPEND faults "  ${source}: <${include}> (the toolkit's headers only in a qt/ folder)\n")
      endif()
    elseif(NOT system_folder)
      string(REPLACE ";" "/, " named "${system_folders}")
      string(APPEND faults "  ${source}: <${include}> (a system header only in a ${named}/ folder)\n")
    endif()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "check-layers: no sources under ${SOURCE_DIR}")
endif()
if(faults)
  message(FATAL_ERROR "check-layers: includes out of their place:\n${faults}")
endif()
message(STATUS "check-layers: ${checked} sources, every include in its place")
