# t618_patch_juce_module(MODULE name PATCH file... [FOLDER name] [OUT variable] [SOURCES_OF target...])
#
# Copies the framework module from the installed modules folder into
# <build>/<FOLDER> (juce-patched unless named) and applies the patches to the copy in
# the order given (`patch -p1`, paths relative to the modules folder); the configure
# fails when one no longer applies. The installed files are never touched. A file of
# the copy is rewritten only when its patched contents change, so configuring again
# rebuilds nothing. OUT names a variable set to the folder to put before the installed modules
# on a target's include path. Each framework target named by SOURCES_OF (an
# interface library of the module) then compiles its sources from the copy.
function(t618_patch_juce_module)
    cmake_parse_arguments(ARG "" "MODULE;FOLDER;OUT" "PATCH;SOURCES_OF" ${ARGN})
    find_program(T618_PATCH_EXECUTABLE patch REQUIRED)
    if(NOT ARG_FOLDER)
        set(ARG_FOLDER juce-patched)
    endif()

    set(copy "${CMAKE_BINARY_DIR}/${ARG_FOLDER}")
    set(staging "${CMAKE_BINARY_DIR}/${ARG_FOLDER}-staging")
    file(REMOVE_RECURSE "${staging}")
    file(COPY "${JUCE_MODULES_DIR}/${ARG_MODULE}" DESTINATION "${staging}")
    foreach(patch IN LISTS ARG_PATCH)
        execute_process(
            COMMAND "${T618_PATCH_EXECUTABLE}" -p1 --forward --batch --no-backup-if-mismatch --reject-file=-
                    --input "${patch}"
            WORKING_DIRECTORY "${staging}"
            RESULT_VARIABLE result
            OUTPUT_VARIABLE output
            ERROR_VARIABLE output)
        if(NOT result EQUAL 0)
            file(REMOVE_RECURSE "${staging}")
            message(FATAL_ERROR "${patch} no longer applies to ${JUCE_MODULES_DIR}/${ARG_MODULE}:\n${output}")
        endif()
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch}")
        message(STATUS "Framework module ${ARG_MODULE} copied with ${patch} applied")
    endforeach()

    file(GLOB_RECURSE files LIST_DIRECTORIES FALSE RELATIVE "${staging}" "${staging}/*")
    foreach(f IN LISTS files)
        get_filename_component(dir "${copy}/${f}" DIRECTORY)
        file(MAKE_DIRECTORY "${dir}")
        file(COPY_FILE "${staging}/${f}" "${copy}/${f}" ONLY_IF_DIFFERENT)
    endforeach()
    file(REMOVE_RECURSE "${staging}")

    foreach(target IN LISTS ARG_SOURCES_OF)
        get_target_property(sources ${target} INTERFACE_SOURCES)
        list(TRANSFORM sources REPLACE "^${JUCE_MODULES_DIR}/" "${copy}/")
        set_property(TARGET ${target} PROPERTY INTERFACE_SOURCES ${sources})
    endforeach()
    if(ARG_OUT)
        set(${ARG_OUT} "${copy}" PARENT_SCOPE)
    endif()
endfunction()
