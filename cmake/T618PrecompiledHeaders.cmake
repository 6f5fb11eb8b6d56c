# The framework's headers are most of what every file of ours costs to compile
# (2 to 3 s each, against about a second for the file itself). They are parsed
# once into a precompiled header per kind of target (the layers' libraries, the
# test programs, the tools), whose flags agree within the kind; the first target
# of a kind makes the header and the others reuse it:
#   t618_precompile_headers(target KIND kind [EXTRA header...])
# The header holds only the framework's (and the test framework's) headers, so
# what a file of ours may include is still the layer rule's business; a build
# with -DT618_PRECOMPILED_HEADERS=OFF shows a file that relies on it for an
# include of its own.
option(T618_PRECOMPILED_HEADERS "Parse the framework's headers once per kind of target" ON)

function(t618_precompile_headers target)
    cmake_parse_arguments(PCH "" "KIND" "EXTRA" ${ARGN})
    if(NOT T618_PRECOMPILED_HEADERS)
        return()
    endif()
    # A header the compiler cannot use is a warning, not a silent slow build.
    target_compile_options(${target} PRIVATE -Winvalid-pch)
    get_property(owner GLOBAL PROPERTY T618_PCH_OWNER_${PCH_KIND})
    if(owner)
        target_precompile_headers(${target} REUSE_FROM ${owner})
    else()
        set_property(GLOBAL PROPERTY T618_PCH_OWNER_${PCH_KIND} ${target})
        target_precompile_headers(${target} PRIVATE
            <juce_audio_processors/juce_audio_processors.h>
            <juce_gui_basics/juce_gui_basics.h>
            <juce_dsp/juce_dsp.h>
            ${PCH_EXTRA})
    endif()
endfunction()
