# The browser build's libraries and flags. Configure with
#   emcmake cmake -S . -B build-web -DFG_WEB_DEPS=<prefix of tools/web-deps.sh>
set(FG_WEB_DEPS "" CACHE PATH "Prefix holding the browser libraries built by tools/web-deps.sh")
if(NOT EXISTS "${FG_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "FG_WEB_DEPS (${FG_WEB_DEPS}) holds no browser libraries: run tools/web-deps.sh")
endif()

# Threads share the module's memory, so every object is built with -pthread; the game catches
# exceptions (JSON, files). The old libc++ has coroutines only as std::experimental, which
# clang 14 takes with a warning.
add_compile_options(-pthread -fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-pthread -fexceptions)

# The libraries by the names the native build finds them under. By path: naming -lSDL2_mixer
# would switch on emscripten's own port, which it cannot fetch.
function(fg_web_library target)
  add_library(${target} INTERFACE IMPORTED)
  target_include_directories(${target} SYSTEM INTERFACE ${FG_WEB_DEPS}/include)
  foreach(library ${ARGN})
    target_link_libraries(${target} INTERFACE ${FG_WEB_DEPS}/lib/lib${library}.a)
  endforeach()
endfunction()
fg_web_library(PkgConfig::SDL2 SDL2_image SDL2_ttf SDL2_mixer SDL2 freetype)
target_include_directories(PkgConfig::SDL2 SYSTEM INTERFACE ${FG_WEB_DEPS}/include/SDL2)
fg_web_library(SQLite::SQLite3 sqlite3)
fg_web_library(fmt::fmt fmt)
fg_web_library(ZLIB::ZLIB z)
# Header-only, and emscripten's own threads (-pthread above).
fg_web_library(nlohmann_json::nlohmann_json)
fg_web_library(Threads::Threads)

# Two parallel jobs of 4 (platform/os/web/WorkerThreads.cpp), 2 raster writers, the sound's
# opening and synthesis, and the HTTP worker.
set(FG_WEB_POOL_THREADS 14)

# The game as a page's script: floeguard.js and floeguard.wasm, with the assets and fonts
# packaged beside them (floeguard.data; the page passes --assets /assets). The page
# (web/index.html) starts it.
function(fg_web_executable target)
  set(fonts /usr/share/fonts/truetype/quicksand)
  target_link_options(${target} PRIVATE
    -sPTHREAD_POOL_SIZE=${FG_WEB_POOL_THREADS}
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=134217728
    -sMAX_WEBGL_VERSION=2
    -sFETCH=1
    -lidbfs.js
    -sINVOKE_RUN=0
    -sEXIT_RUNTIME=0
    -sEXPORTED_RUNTIME_METHODS=[callMain,FS,IDBFS,addRunDependency,removeRunDependency]
    # SDL built outside emscripten's ports needs these runtime functions; their names start
    # with '$', which no shell would pass on, so they come from a response file.
    @${CMAKE_SOURCE_DIR}/cmake/web-runtime-functions.rsp
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${fonts}/Quicksand-Regular.ttf@${fonts}/Quicksand-Regular.ttf"
    "SHELL:--preload-file ${fonts}/Quicksand-Medium.ttf@${fonts}/Quicksand-Medium.ttf"
    "SHELL:--preload-file ${fonts}/Quicksand-Bold.ttf@${fonts}/Quicksand-Bold.ttf")
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
endfunction()
