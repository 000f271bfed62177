# Mivora's own targets.
#
# Warnings come from one interface target that every Mivora target links privately, so that they
# never reach third-party code (GoogleTest built from source). MIVORA_WERROR makes them errors (CI).
option(MIVORA_WERROR "Treat compiler warnings as errors" OFF)
add_library(mivora_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(mivora_warnings INTERFACE -Wall -Wextra $<$<BOOL:${MIVORA_WERROR}>:-Werror>)
elseif(MSVC)
  target_compile_options(mivora_warnings INTERFACE /W4 $<$<BOOL:${MIVORA_WERROR}>:/WX>)
endif()

# mivora_library(<name> FOLDER <include folder> SOURCES <files> [DEPENDS <targets>] [PRIVATE_DEPENDS <targets>])
#
# A static library that publishes only its own headers: its include root, in the build tree, holds
# links to the headers of this source folder alone, under FOLDER ("engine" is included as
# "engine/pacer.h"). A file can therefore include only the headers of the libraries its own library
# links, and the layers' order is kept by the build itself.
function(mivora_library name)
  cmake_parse_arguments(arg "" "FOLDER" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  add_library(${name} STATIC ${arg_SOURCES})
  mivora_publish_headers(${name} ${arg_FOLDER})
  target_link_libraries(${name} PUBLIC ${arg_DEPENDS} PRIVATE ${arg_PRIVATE_DEPENDS} mivora_warnings)
endfunction()

# Gives `target` an include root with links to the headers of the current source folder under
# `folder`. Headers added later are picked up at the next build (the glob is checked then).
function(mivora_publish_headers target folder)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(MAKE_DIRECTORY ${root}/${folder})
  # Links are made once and kept, and only links to headers that have gone are removed, so that a
  # new configure leaves the include root (and what CMake generates into it) untouched.
  file(GLOB_RECURSE existing LIST_DIRECTORIES false ${root}/*)
  set(wanted "")
  foreach(header IN LISTS headers)
    get_filename_component(file_name ${header} NAME)
    list(APPEND wanted ${root}/${folder}/${file_name})
    set(published ${root}/${folder}/${file_name})
    if(NOT EXISTS ${published})
      # A normal Windows account may not make symbolic links (that needs developer mode or an
      # administrator): it gets a copy instead.
      file(CREATE_LINK ${header} ${published} SYMBOLIC COPY_ON_ERROR)
    endif()
    if(NOT IS_SYMLINK ${published})
      # A copy is kept current: configure_file makes a change to the header configure again, and
      # rewrites the copy only when it differs, so an unchanged header rebuilds nothing.
      configure_file(${header} ${published} COPYONLY)
    endif()
  endforeach()
  foreach(link IN LISTS existing)
    if(IS_SYMLINK ${link} AND NOT link IN_LIST wanted)
      file(REMOVE ${link})
    endif()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
  set_property(TARGET ${target} PROPERTY MIVORA_INCLUDE_ROOT ${root})
endfunction()

# An executable of Mivora's own (tests, benchmarks, the applications).
function(mivora_executable name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE mivora_warnings)
endfunction()
