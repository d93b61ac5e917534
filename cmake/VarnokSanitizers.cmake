# Applied to everything, JUCE and GoogleTest included, so instrumented and plain code never mix.
# GCC leaves float-to-int overflow out of "undefined"; host automation can reach such casts.
if(VARNOK_SANITIZE STREQUAL "asan")
    add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined,float-cast-overflow)
    add_link_options(-fsanitize=address,undefined,float-cast-overflow)
elseif(VARNOK_SANITIZE STREQUAL "tsan")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT VARNOK_SANITIZE STREQUAL "")
    message(FATAL_ERROR "VARNOK_SANITIZE must be empty, asan or tsan")
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()
