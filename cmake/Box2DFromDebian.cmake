# Box2D 2.4.1 built here, from Debian's source package, with the project's flags: a
# distribution's library may be built with contraction (Debian's arm64 one is) or other code,
# and would move rocks and deflected snowballs differently. Its rotations call the game's
# portable sine, cosine and atan2 (cmake/box2d-portable-math.patch), and worlds on several threads
# share no writable state (cmake/box2d-threads.patch). The source is fetched
# once into the build tree; an offline build (a distribution's package build) points
# FG_BOX2D_SOURCE_DIR at an unpacked Box2D 2.4.1 source instead.

set(FG_BOX2D_SOURCE_DIR "" CACHE PATH "Unpacked Box2D 2.4.1 source (empty: fetch Debian's)")

set(fg_box2d_pristine "${FG_BOX2D_SOURCE_DIR}")
if(NOT fg_box2d_pristine)
  set(fg_box2d_pristine ${CMAKE_BINARY_DIR}/_deps/box2d-debian)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/debian-source.sh box2d ${fg_box2d_pristine}
                  RESULT_VARIABLE fetched OUTPUT_QUIET)
  if(NOT fetched EQUAL 0)
    message(FATAL_ERROR "Could not fetch Debian's box2d source package (see above); set "
                        "FG_BOX2D_SOURCE_DIR to an unpacked Box2D 2.4.1 source to build offline.")
  endif()
endif()
file(STRINGS ${fg_box2d_pristine}/CMakeLists.txt fg_box2d_project REGEX "^project\\(box2d")
if(NOT fg_box2d_project MATCHES "VERSION 2\\.4\\.1\\)")
  message(FATAL_ERROR "${fg_box2d_pristine} is not Box2D 2.4.1 (${fg_box2d_project})")
endif()

# A patched copy, made again when a patch or the source changes.
set(fg_box2d_patches ${CMAKE_SOURCE_DIR}/cmake/box2d-portable-math.patch
                     ${CMAKE_SOURCE_DIR}/cmake/box2d-threads.patch)
set(fg_box2d_source ${CMAKE_BINARY_DIR}/_deps/box2d)
set(fg_box2d_stamp ${fg_box2d_source}.patched)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${fg_box2d_patches})
set(fg_box2d_key "${fg_box2d_pristine}")
foreach(patch IN LISTS fg_box2d_patches)
  file(READ ${patch} patch_text)
  string(SHA256 fg_box2d_key "${fg_box2d_key}\n${patch_text}")
endforeach()
if(EXISTS ${fg_box2d_stamp})
  file(READ ${fg_box2d_stamp} fg_box2d_done)
endif()
if(NOT fg_box2d_done STREQUAL fg_box2d_key)
  file(REMOVE_RECURSE ${fg_box2d_source} ${fg_box2d_stamp})
  file(MAKE_DIRECTORY ${fg_box2d_source})
  file(COPY ${fg_box2d_pristine}/include ${fg_box2d_pristine}/src ${fg_box2d_pristine}/LICENSE
       DESTINATION ${fg_box2d_source})
  foreach(patch IN LISTS fg_box2d_patches)
    execute_process(COMMAND patch -p1 --silent --forward -i ${patch}
                    WORKING_DIRECTORY ${fg_box2d_source} RESULT_VARIABLE patched)
    if(NOT patched EQUAL 0)
      message(FATAL_ERROR "${patch} does not apply to ${fg_box2d_pristine}")
    endif()
  endforeach()
  file(WRITE ${fg_box2d_stamp} "${fg_box2d_key}")
endif()

# Built by our own rules rather than Box2D's CMakeLists, which would add its install rules.
file(GLOB_RECURSE fg_box2d_sources ${fg_box2d_source}/src/*.cpp)
add_library(box2d STATIC EXCLUDE_FROM_ALL ${fg_box2d_sources})
# Third-party code: the project's arithmetic flags, not its warnings as errors.
target_compile_options(box2d PRIVATE -w)
# Its headers see the one engine header they call, not the whole source root, so the layers'
# include scopes hold for everything that links Box2D.
set(fg_box2d_math_scope ${CMAKE_BINARY_DIR}/layers/box2d-math)
file(MAKE_DIRECTORY ${fg_box2d_math_scope}/platform/core)
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/platform/core/PortableMath.h
     ${fg_box2d_math_scope}/platform/core/PortableMath.h SYMBOLIC)
target_include_directories(box2d PRIVATE ${fg_box2d_source}/src
                           PUBLIC ${fg_box2d_source}/include ${fg_box2d_math_scope})
add_library(box2d::box2d ALIAS box2d)
