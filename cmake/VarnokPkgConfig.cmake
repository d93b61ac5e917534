find_package(PkgConfig REQUIRED)

# pkg_check_modules moves a package's -isystem directories from its flags to its include list
# only when it runs pkg-config, not when a later configure reuses its cached answer (CMake 3.25),
# so every second configure changed the compile commands and rebuilt everything. Caching the
# moved lists makes both answers alike.
macro(varnok_pkg_check_modules prefix)
    pkg_check_modules(${prefix} ${ARGN})
    if(${prefix}_FOUND)
        set(${prefix}_INCLUDE_DIRS "${${prefix}_INCLUDE_DIRS}" CACHE INTERNAL "")
        set(${prefix}_CFLAGS_OTHER "${${prefix}_CFLAGS_OTHER}" CACHE INTERNAL "")
    endif()
endmacro()
