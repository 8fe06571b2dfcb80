# The browser build's libraries and flags. Configure with
#   emcmake cmake -S . -B build-web -DFG_WEB_DEPS=<prefix of tools/web-deps.sh>
set(FG_WEB_DEPS "" CACHE PATH "Prefix holding the browser libraries built by tools/web-deps.sh")
if(NOT EXISTS "${FG_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "FG_WEB_DEPS (${FG_WEB_DEPS}) holds no browser libraries: run tools/web-deps.sh")
endif()
# Inside the page the assets are packaged files under /assets.
set(FG_ASSET_PARENT "")

# Threads share the module's memory, so every object is built with -pthread; the game catches
# exceptions (JSON, files). wasm has no fused multiply-add, and the native build contracts
# nothing either, which keeps the two builds' arithmetic the same.
add_compile_options(-pthread -fexceptions -ffp-contract=off
                    -Wno-deprecated-experimental-coroutine)
add_link_options(-pthread -fexceptions)

add_library(fg_web_libraries INTERFACE)
target_include_directories(fg_web_libraries SYSTEM INTERFACE
                           ${FG_WEB_DEPS}/include ${FG_WEB_DEPS}/include/SDL2)
# By path: naming -lSDL2_mixer would switch on emscripten's own port, which it cannot fetch.
foreach(library SDL2_image SDL2_ttf SDL2_mixer SDL2 freetype box2d sqlite3 fmt z)
  target_link_libraries(fg_web_libraries INTERFACE ${FG_WEB_DEPS}/lib/lib${library}.a)
endforeach()
set(FG_PLATFORM_LIBS fg_web_libraries)

# Two parallel jobs of 4 (platform/os/web/WorkerThreads.cpp), 2 raster writers, the sound's
# opening and synthesis, and the HTTP worker.
set(FG_WEB_POOL_THREADS 14)

# The game as a page's script: floeguard.js and floeguard.wasm, with the assets and fonts
# packaged beside them (floeguard.data). The page (web/index.html) starts it.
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

# The records library names the JSON target as the native build finds it.
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${FG_WEB_DEPS}/include)
