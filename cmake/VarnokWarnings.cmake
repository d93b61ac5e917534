# Warnings as errors for our own code only; third-party headers come in as system headers and the
# generated message classes are compiled in a target of their own.

# The framework's recommended GCC set (juce_recommended_warning_flags), written out because the
# engine also builds without the framework.
set(VARNOK_FRAMEWORK_WARNING_FLAGS
    -Wall -Wextra -Wpedantic -Wstrict-aliasing -Wuninitialized -Wunused-parameter -Wsign-compare
    -Wsign-conversion -Wunreachable-code -Wcast-align -Wno-implicit-fallthrough
    -Wno-maybe-uninitialized -Wno-ignored-qualifiers -Wswitch-enum -Wredundant-decls
    -Wno-strict-overflow -Wshadow
    $<$<COMPILE_LANGUAGE:CXX>:-Woverloaded-virtual -Wreorder -Wzero-as-null-pointer-constant>)

# On top of it: the conversions and old-style casts it leaves out for GCC, stray semicolons, and
# the fall-through and maybe-uninitialized checks it turns off, back on since our code passes them.
set(VARNOK_WARNING_FLAGS
    ${VARNOK_FRAMEWORK_WARNING_FLAGS}
    -Wconversion -Wimplicit-fallthrough -Wmaybe-uninitialized
    $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast -Wextra-semi>
    -Werror)

function(varnok_warnings target)
    target_compile_options(${target} PRIVATE ${VARNOK_WARNING_FLAGS})
endfunction()

function(_varnok_targets_below dir out)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirectories DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        _varnok_targets_below("${subdirectory}" below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# A target that compiles without the set would let new warnings through unnoticed: every target
# that compiles sources takes it, apart from those named (framework and generated code).
function(varnok_check_warnings)
    _varnok_targets_below("${PROJECT_SOURCE_DIR}" targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY" OR target IN_LIST ARGN)
            continue()
        endif()
        get_target_property(options ${target} COMPILE_OPTIONS)
        if(NOT "-Werror" IN_LIST options)
            message(FATAL_ERROR "${target} compiles without our warning set: add varnok_warnings(${target})")
        endif()
    endforeach()
endfunction()
