# Layers with include scopes of their own. Every layer is a library whose include folder, made in
# the build tree, holds links to its own headers only; a layer's code therefore sees its own
# headers and those of the layers it links, and an include across the layering fails to build
# ("No such file or directory"). Headers are included from the source root as always
# ("platform/core/World.h"), so nothing in the code knows about the scopes.

set(FG_LAYER_ROOT ${CMAKE_BINARY_DIR}/layers)

# The source files (relative to the source root) matching the globs in FILES but none in EXCLUDE.
function(fg_layer_files out)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "FILES;EXCLUDE")
  set(files)
  foreach(pattern IN LISTS ARG_FILES)
    file(GLOB_RECURSE matched CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
         ${CMAKE_SOURCE_DIR}/${pattern})
    list(APPEND files ${matched})
  endforeach()
  foreach(pattern IN LISTS ARG_EXCLUDE)
    file(GLOB_RECURSE matched CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
         ${CMAKE_SOURCE_DIR}/${pattern})
    if(matched)
      list(REMOVE_ITEM files ${matched})
    endif()
  endforeach()
  list(FILTER files INCLUDE REGEX "\\.(h|cpp)$")
  list(REMOVE_DUPLICATES files)
  # A file in a web/ folder takes the place of its namesake one folder up in the browser build
  # and stays out of the native one.
  set(web_files ${files})
  list(FILTER web_files INCLUDE REGEX "/web/[^/]+$")
  list(FILTER files EXCLUDE REGEX "/web/[^/]+$")
  if(EMSCRIPTEN)
    foreach(web_file IN LISTS web_files)
      string(REGEX REPLACE "/web/([^/]+)$" "/\\1" native_file ${web_file})
      list(REMOVE_ITEM files ${native_file})
    endforeach()
    list(APPEND files ${web_files})
  endif()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# fg_layer(NAME FILES globs... [EXCLUDE globs...]): a static library of the matching .cpp files
# whose public include scope is the matching .h files.
function(fg_layer name)
  fg_layer_files(files ${ARGN})
  set(scope ${FG_LAYER_ROOT}/${name})
  # Made afresh, so a header that left the layer is no longer seen through it.
  file(REMOVE_RECURSE ${scope})
  set(sources)
  foreach(file IN LISTS files)
    if(file MATCHES "\\.h$")
      get_filename_component(dir ${scope}/${file} DIRECTORY)
      file(MAKE_DIRECTORY ${dir})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${file} ${scope}/${file} SYMBOLIC)
    else()
      list(APPEND sources ${CMAKE_SOURCE_DIR}/${file})
    endif()
  endforeach()
  file(MAKE_DIRECTORY ${scope})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${scope})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${scope})
  endif()
  set_property(GLOBAL APPEND PROPERTY FG_LAYERS ${name})
endfunction()

# Lets `target` include everything below the source folder `folder` (tests, tools).
function(fg_include_folder target folder)
  set(scope ${FG_LAYER_ROOT}/${target})
  file(MAKE_DIRECTORY ${scope})
  if(NOT EXISTS ${scope}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${scope}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PRIVATE ${scope})
endfunction()
