# A run replays bit for bit on every build only if every build does the same IEEE arithmetic:
# no contraction of a * b + c into fused multiply-adds (GCC contracts by default wherever the
# target has FMA: arm64, -march=x86-64-v3, -march=native), and nothing from -ffast-math. The
# options are added after CMAKE_<LANG>_FLAGS on every compile line, so they win over a
# packager's CFLAGS and CXXFLAGS; the flags they cannot undo are refused here.

set(FG_UNSAFE_FLOAT_FLAGS
    -ffast-math -Ofast -funsafe-math-optimizations -fassociative-math -freciprocal-math
    -ffinite-math-only -fno-signed-zeros -fno-honor-infinities -fno-honor-nans -fapprox-func
    -ffp-model=fast -ffp-model=aggressive -menable-unsafe-fp-math -mrecip -mfpmath=387
    -mdaz-ftz -fdenormal-fp-math=preserve-sign -fdenormal-fp-math=positive-zero)

function(fg_refuse_unsafe_float_flags)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  foreach(variable CMAKE_CXX_FLAGS CMAKE_C_FLAGS CMAKE_CXX_FLAGS_${config} CMAKE_C_FLAGS_${config}
                   CMAKE_EXE_LINKER_FLAGS CMAKE_SHARED_LINKER_FLAGS CMAKE_MODULE_LINKER_FLAGS
                   CMAKE_EXE_LINKER_FLAGS_${config} CMAKE_SHARED_LINKER_FLAGS_${config})
    separate_arguments(words UNIX_COMMAND "${${variable}}")
    foreach(word IN LISTS words)
      string(REGEX REPLACE "^-mrecip=.*" "-mrecip" flag "${word}")
      string(REGEX REPLACE "^-fdenormal-fp-math=([a-z-]+).*" "-fdenormal-fp-math=\\1" flag "${flag}")
      if(flag IN_LIST FG_UNSAFE_FLOAT_FLAGS)
        message(FATAL_ERROR
                "${variable} holds ${word}, which changes the game's floating-point results "
                "(replays and the server's verification would no longer agree with other "
                "builds). Remove it; see docs/replays.md.")
      endif()
    endforeach()
  endforeach()
endfunction()

fg_refuse_unsafe_float_flags()
add_compile_options(-ffp-contract=off -fno-fast-math)
