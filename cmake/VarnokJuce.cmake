# JUCE's modules compile once, into the target named by VARNOK_JUCE_TARGET. Our libraries take
# its include directories and definitions without compiling the module sources again.
find_package(JUCE 7.0.5 CONFIG REQUIRED)

set(VARNOK_JUCE_DEFINITIONS
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    # Debug builds would print the framework's version from every program at start-up.
    JUCE_DISABLE_JUCE_VERSION_PRINTING=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1)

set(VARNOK_JUCE_MODULES
    juce::juce_core juce::juce_events juce::juce_data_structures juce::juce_graphics
    juce::juce_gui_basics juce::juce_gui_extra juce::juce_audio_basics juce::juce_audio_formats
    juce::juce_audio_processors juce::juce_audio_utils juce::juce_opengl)

# A framework file we must mend is compiled from a copy, patched in the build tree; the framework
# stays as Debian installed it. A patch that no longer applies stops the configure.
find_program(VARNOK_PATCH_PROGRAM patch REQUIRED)
get_target_property(VARNOK_JUCE_MODULES_PATH juce::juce_core INTERFACE_JUCE_MODULE_PATH)

function(varnok_patch_framework_file original patch_file patched)
    set(work "${CMAKE_BINARY_DIR}/juce-patched/work")
    get_filename_component(name "${original}" NAME)
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}" "${patch_file}")

    # The framework's sources have CRLF line ends; the patches are kept with LF ones.
    file(READ "${original}" text)
    string(REPLACE "\r\n" "\n" text "${text}")
    file(WRITE "${work}/${name}.orig" "${text}")
    file(REMOVE "${work}/${name}")
    execute_process(
        COMMAND "${VARNOK_PATCH_PROGRAM}" --batch --forward --fuzz=0 --no-backup-if-mismatch --reject-file=-
                -o "${work}/${name}" "${work}/${name}.orig" "${patch_file}"
        INPUT_FILE /dev/null
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${patch_file} no longer applies to ${original}:\n${output}")
    endif()
    # Rewritten only when it changed, so a second configure rebuilds nothing.
    get_filename_component(patched_dir "${patched}" DIRECTORY)
    file(MAKE_DIRECTORY "${patched_dir}")
    file(COPY_FILE "${work}/${name}" "${patched}" ONLY_IF_DIFFERENT)
endfunction()

# A module compiles as one unit that includes its files by paths relative to itself. Its copy
# includes them from the module's folder by absolute paths, and the mended file from its copy.
function(varnok_compile_patched_module_file module file patch_file)
    set(module_dir "${VARNOK_JUCE_MODULES_PATH}/${module}")
    set(copy_dir "${CMAKE_BINARY_DIR}/juce-patched/${module}")
    varnok_patch_framework_file("${module_dir}/${file}" "${patch_file}" "${copy_dir}/${file}")

    set(unit "${module_dir}/${module}.cpp")
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${unit}")
    file(READ "${unit}" text)
    string(REPLACE "#include \"${file}\"" "#include \"${copy_dir}/${file}\"" patched_text "${text}")
    if(patched_text STREQUAL text)
        message(FATAL_ERROR "${unit} no longer includes ${file}, which ${patch_file} mends")
    endif()
    string(REGEX REPLACE "#include \"([^/\"][^\"]*)\"" "#include \"${module_dir}/\\1\"" patched_text "${patched_text}")
    file(WRITE "${CMAKE_BINARY_DIR}/juce-patched/work/${module}.cpp" "${patched_text}")
    file(COPY_FILE "${CMAKE_BINARY_DIR}/juce-patched/work/${module}.cpp" "${copy_dir}/${module}.cpp" ONLY_IF_DIFFERENT)

    get_target_property(sources ${module} INTERFACE_SOURCES)
    list(FILTER sources EXCLUDE REGEX "/${module}/${module}\\.cpp$")
    list(APPEND sources "${copy_dir}/${module}.cpp")
    set_property(TARGET ${module} PROPERTY INTERFACE_SOURCES ${sources})
endfunction()

# Input that Xlib queued behind the event callback, and windows that let the pointer through. Off
# by default: with it, the in-process page round trip now and then loses a tab click whose events
# never reach the button, which is not understood yet.
option(VARNOK_JUCE_X11_INPUT_PATCH "Compile the framework's X11 window system with cmake/patches/x11-input.patch" OFF)
if(VARNOK_JUCE_X11_INPUT_PATCH)
    varnok_compile_patched_module_file(juce_gui_basics native/x11/juce_linux_XWindowSystem.cpp
                                       "${CMAKE_SOURCE_DIR}/cmake/patches/x11-input.patch")
endif()

option(VARNOK_PLUGIN "Build the plug-in target, which then holds the one JUCE compile" ON)
find_package(CURL REQUIRED)
find_package(Threads REQUIRED)
varnok_pkg_check_modules(JUCE_LINUX_DEPS REQUIRED IMPORTED_TARGET freetype2 fontconfig alsa gl libpng libjpeg zlib)

if(VARNOK_PLUGIN)
    # Created by VarnokPlugin.cmake once every subsystem is defined.
    set(VARNOK_JUCE_TARGET VarnokTuner)
else()
    # Without the plug-in, a plain static library plays its role.
    add_library(varnok_juce STATIC "${CMAKE_CURRENT_LIST_DIR}/juce_modules.cpp")
    target_link_libraries(varnok_juce
        PRIVATE ${VARNOK_JUCE_MODULES}
        PUBLIC juce::juce_recommended_config_flags)
    target_compile_definitions(varnok_juce PUBLIC ${VARNOK_JUCE_DEFINITIONS})
    target_link_libraries(varnok_juce PUBLIC CURL::libcurl Threads::Threads ${CMAKE_DL_LIBS}
                                             PkgConfig::JUCE_LINUX_DEPS)
    set(VARNOK_JUCE_TARGET varnok_juce)
endif()

# Gives a target JUCE's headers (as system headers) and definitions, and links the one JUCE compile.
function(varnok_use_juce target)
    target_include_directories(${target} SYSTEM PUBLIC
        $<TARGET_PROPERTY:${VARNOK_JUCE_TARGET},INTERFACE_INCLUDE_DIRECTORIES>
        $<TARGET_PROPERTY:${VARNOK_JUCE_TARGET},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PUBLIC
        $<TARGET_PROPERTY:${VARNOK_JUCE_TARGET},INTERFACE_COMPILE_DEFINITIONS>
        $<TARGET_PROPERTY:${VARNOK_JUCE_TARGET},COMPILE_DEFINITIONS>)
    target_link_libraries(${target} PUBLIC ${VARNOK_JUCE_TARGET})
endfunction()

# The framework's juce_add_binary_data, except that its list of inputs is rewritten only when it
# changes (the framework rewrites it at every configure, which regenerated the data and rebuilt
# everything that includes its header), and that a changed input file regenerates the data too.
function(varnok_add_binary_data target)
    cmake_parse_arguments(ARG "" "NAMESPACE;HEADER_NAME" "SOURCES" ${ARGN})
    set(folder "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_${target}/JuceLibraryCode")
    list(LENGTH ARG_SOURCES count)
    set(outputs)
    foreach(index RANGE 1 ${count})
        list(APPEND outputs "${folder}/BinaryData${index}.cpp")
    endforeach()
    list(APPEND outputs "${folder}/${ARG_HEADER_NAME}")

    set(inputs)
    set(list_text)
    foreach(source IN LISTS ARG_SOURCES)
        get_filename_component(source "${source}" ABSOLUTE)
        list(APPEND inputs "${source}")
        string(APPEND list_text "${source}\n")
    endforeach()
    set(input_list "${folder}/input_file_list")
    file(WRITE "${input_list}.new" "${list_text}")
    file(COPY_FILE "${input_list}.new" "${input_list}" ONLY_IF_DIFFERENT)

    add_custom_command(
        OUTPUT ${outputs}
        COMMAND juce::juceaide binarydata "${ARG_NAMESPACE}" "${ARG_HEADER_NAME}" "${folder}" "${input_list}"
        DEPENDS "${input_list}" ${inputs}
        VERBATIM)
    add_library(${target} STATIC ${outputs})
    target_include_directories(${target} INTERFACE "${folder}")
    target_compile_features(${target} PRIVATE cxx_std_17)
endfunction()
