# The plug-in: JUCE's LV2, VST3 and Standalone wrappers around one processor. Its shared-code
# target, VarnokTuner, is the project's one JUCE compile (see VarnokJuce.cmake).
set(VARNOK_LV2_URI "https://plugins.varnokaudio.invalid/varnoktuner")
juce_add_plugin(VarnokTuner
    COMPANY_NAME "VarnokAudio"
    COMPANY_WEBSITE ""
    PRODUCT_NAME "VarnokTuner"
    VERSION 1.0.12
    PLUGIN_MANUFACTURER_CODE Vrnk
    PLUGIN_CODE Vtun
    FORMATS LV2 VST3 Standalone
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    NEEDS_CURL TRUE
    NEEDS_WEB_BROWSER FALSE
    VST3_CATEGORIES Fx Pitch
    LV2URI "${VARNOK_LV2_URI}"
    COPY_PLUGIN_AFTER_BUILD FALSE)

set(VARNOK_PLUGIN_SOURCES
    ${CMAKE_SOURCE_DIR}/processor/MidiNoteState.cpp
    ${CMAKE_SOURCE_DIR}/processor/MidiNoteState.h
    ${CMAKE_SOURCE_DIR}/processor/PluginEntry.cpp
    ${CMAKE_SOURCE_DIR}/processor/VarnokAudioPluginProcessor.cpp
    ${CMAKE_SOURCE_DIR}/processor/VarnokAudioPluginProcessor.h
    ${CMAKE_SOURCE_DIR}/processor/VarnokTunerAudioProcessor.cpp
    ${CMAKE_SOURCE_DIR}/processor/VarnokTunerAudioProcessor.h)
target_sources(VarnokTuner PRIVATE ${VARNOK_PLUGIN_SOURCES})
# Warnings as errors for our sources only, not for the framework's modules compiled here too.
set_source_files_properties(${VARNOK_PLUGIN_SOURCES} PROPERTIES COMPILE_OPTIONS "${VARNOK_WARNING_FLAGS}")
target_include_directories(VarnokTuner PUBLIC ${CMAKE_SOURCE_DIR}/processor)
# Debian's wrappers fall back to the plug-in's name as its LV2 URI unless the URI is defined
# before their settings check, so it is passed on the command line too.
target_compile_definitions(VarnokTuner PUBLIC ${VARNOK_JUCE_DEFINITIONS} JUCE_VST3_CAN_REPLACE_VST2=0
                                              "JucePlugin_LV2URI=\"${VARNOK_LV2_URI}\"")
target_link_libraries(VarnokTuner
    PRIVATE ${VARNOK_JUCE_MODULES}
    PUBLIC juce::juce_recommended_config_flags processor model engine links rewire widgets editor
           CURL::libcurl Threads::Threads ${CMAKE_DL_LIBS} PkgConfig::JUCE_LINUX_DEPS)

# The framework's VST3 and LV2 wrappers trust sizes they read from a saved state. Each format
# target compiles a patched copy of its wrapper (varnok_patch_framework_file) in place of the
# framework's file.
function(varnok_compile_patched_wrapper format wrapper patch_file)
    set(original "${VARNOK_JUCE_MODULES_PATH}/juce_audio_plugin_client/${wrapper}")
    set(patched "${CMAKE_BINARY_DIR}/juce-patched/${wrapper}")
    varnok_patch_framework_file("${original}" "${patch_file}" "${patched}")

    # The wrapper target's sources come from the framework's interface library for the format;
    # its one-line unit that includes the wrapper gives way to the patched copy.
    set(library juce_audio_plugin_client_${format})
    get_target_property(sources ${library} INTERFACE_SOURCES)
    list(FILTER sources EXCLUDE REGEX "/juce_audio_plugin_client_${format}\\.cpp$")
    list(APPEND sources "${patched}")
    set_property(TARGET ${library} PROPERTY INTERFACE_SOURCES ${sources})
    # The copy includes its neighbours by relative paths ("../utility/..."): this makes them
    # resolve from the framework's folder of that wrapper.
    get_filename_component(wrapper_dir "${original}" DIRECTORY)
    target_include_directories(${library} INTERFACE "${wrapper_dir}")
endfunction()

varnok_compile_patched_wrapper(VST3 VST3/juce_VST3_Wrapper.cpp "${CMAKE_SOURCE_DIR}/cmake/patches/vst3-state-size.patch")
varnok_compile_patched_wrapper(LV2 LV2/juce_LV2_Client.cpp "${CMAKE_SOURCE_DIR}/cmake/patches/lv2-state-size.patch")
