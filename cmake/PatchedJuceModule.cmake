# t618_patch_juce_module(MODULE name PATCH file... [FOLDER name] [OUT variable] [SOURCES_OF target...])
#
# Copies the framework module from the installed modules folder into
# <build>/<FOLDER> (juce-patched unless named) and applies the patches to the copy in
# the order given (`patch -p1`, paths relative to the modules folder). A patch the
# installed module already holds (a fix the framework took in) counts as applied; one
# that neither applies nor is already there stops the configure. The installed files
# are never touched. A file of the copy is rewritten only when its patched contents
# change, so configuring again rebuilds nothing; a file the installed module no longer
# has leaves the copy. Every installed file of the module is a configure dependency, so
# an update of the framework refreshes the copy at the next build. OUT names a variable
# set to the folder to put before the installed modules on a target's include path.
# Each framework target named by SOURCES_OF (an interface library of the module) then
# compiles its sources from the copy.
#
# With T618_PATCH_JUCE off the module is used as installed, with one warning: nothing
# of ours needs the patches to build, so a framework they no longer fit can still be
# built and tried. With no patch given (every patch of the module switched off, see
# t618_switched_patches) the module is used as installed too. Either way a copy an
# earlier configure left is removed, and OUT names the installed modules folder, so no
# stale copy stays on an include path.
option(T618_PATCH_JUCE "Build the framework modules named by the build from patched copies" ON)

function(t618_patch_juce_module)
    cmake_parse_arguments(ARG "" "MODULE;FOLDER;OUT" "PATCH;SOURCES_OF" ${ARGN})
    if(NOT ARG_FOLDER)
        set(ARG_FOLDER juce-patched)
    endif()

    set(original "${JUCE_MODULES_DIR}/${ARG_MODULE}")
    set(copy "${CMAKE_BINARY_DIR}/${ARG_FOLDER}")
    if(NOT T618_PATCH_JUCE OR NOT ARG_PATCH)
        # A copy left by an earlier configure must not stay on an include path.
        file(REMOVE_RECURSE "${copy}/${ARG_MODULE}")
        if(NOT T618_PATCH_JUCE)
            set(names "")
            foreach(patch IN LISTS ARG_PATCH)
                get_filename_component(name "${patch}" NAME)
                list(APPEND names "${name}")
            endforeach()
            list(JOIN names ", " names)
            message(WARNING "T618_PATCH_JUCE is OFF: framework module ${ARG_MODULE} is built as installed, "
                            "without ${names}")
        endif()
        if(ARG_OUT)
            set(${ARG_OUT} "${JUCE_MODULES_DIR}" PARENT_SCOPE)
        endif()
        return()
    endif()

    find_program(T618_PATCH_EXECUTABLE patch REQUIRED)
    set(staging "${CMAKE_BINARY_DIR}/${ARG_FOLDER}-staging")
    file(REMOVE_RECURSE "${staging}")
    file(COPY "${original}" DESTINATION "${staging}")
    file(GLOB_RECURSE files LIST_DIRECTORIES FALSE RELATIVE "${staging}" "${staging}/*")
    foreach(f IN LISTS files)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${JUCE_MODULES_DIR}/${f}")
    endforeach()

    set(patch_options -p1 --forward --batch --no-backup-if-mismatch --reject-file=- --input)
    foreach(patch IN LISTS ARG_PATCH)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch}")
        # Tried first, so a patch that fits in part leaves the copy untouched.
        execute_process(COMMAND "${T618_PATCH_EXECUTABLE}" --dry-run ${patch_options} "${patch}"
                        WORKING_DIRECTORY "${staging}" RESULT_VARIABLE result OUTPUT_VARIABLE output
                        ERROR_VARIABLE output)
        if(result EQUAL 0)
            execute_process(COMMAND "${T618_PATCH_EXECUTABLE}" ${patch_options} "${patch}"
                            WORKING_DIRECTORY "${staging}" RESULT_VARIABLE result OUTPUT_VARIABLE output
                            ERROR_VARIABLE output)
            set(outcome "applied")
        else()
            # Taking the patch out would fit only if every hunk of it is there already.
            execute_process(COMMAND "${T618_PATCH_EXECUTABLE}" --dry-run -R ${patch_options} "${patch}"
                            WORKING_DIRECTORY "${staging}" RESULT_VARIABLE reverse_result OUTPUT_QUIET
                            ERROR_QUIET)
            if(reverse_result EQUAL 0)
                set(result 0)
                set(outcome "already in the installed module")
            endif()
        endif()
        if(NOT result EQUAL 0)
            file(REMOVE_RECURSE "${staging}")
            get_filename_component(name "${patch}" NAME)
            get_property(switches GLOBAL PROPERTY T618_PATCH_SWITCH_${name})
            if(switches)
                list(TRANSFORM switches REPLACE "(.+)" "-D\\1=OFF")
                list(JOIN switches " " switches)
                set(advice "Configure with ${switches} to build without this patch, or ")
            else()
                set(advice "Configure ")
            endif()
            message(FATAL_ERROR "${patch} no longer applies to ${original}:\n${output}\n"
                                "${advice}with -DT618_PATCH_JUCE=OFF to build the framework unpatched.")
        endif()
        message(STATUS "Framework module ${ARG_MODULE} copied with ${patch} ${outcome}")
    endforeach()

    file(GLOB_RECURSE files LIST_DIRECTORIES FALSE RELATIVE "${staging}" "${staging}/*")
    foreach(f IN LISTS files)
        get_filename_component(dir "${copy}/${f}" DIRECTORY)
        file(MAKE_DIRECTORY "${dir}")
        file(COPY_FILE "${staging}/${f}" "${copy}/${f}" ONLY_IF_DIFFERENT)
    endforeach()
    # What the installed module dropped goes from the copy too (the folder may hold
    # the copies of other modules).
    file(GLOB_RECURSE copied LIST_DIRECTORIES FALSE RELATIVE "${copy}" "${copy}/${ARG_MODULE}/*")
    list(REMOVE_ITEM copied ${files})
    foreach(f IN LISTS copied)
        file(REMOVE "${copy}/${f}")
    endforeach()
    file(REMOVE_RECURSE "${staging}")

    # The installed path is matched as text: it may hold characters that a regular
    # expression reads as operators ("c++").
    set(prefix "${original}/")
    string(LENGTH "${prefix}" prefix_length)
    foreach(target IN LISTS ARG_SOURCES_OF)
        get_target_property(sources ${target} INTERFACE_SOURCES)
        set(moved "")
        set(moved_count 0)
        foreach(source IN LISTS sources)
            string(FIND "${source}" "${prefix}" at)
            if(at EQUAL 0)
                string(SUBSTRING "${source}" ${prefix_length} -1 rest)
                set(source "${copy}/${ARG_MODULE}/${rest}")
                math(EXPR moved_count "${moved_count} + 1")
            endif()
            list(APPEND moved "${source}")
        endforeach()
        if(moved_count EQUAL 0)
            message(FATAL_ERROR "${target} has no source in ${original}, so its patched copy would not be built")
        endif()
        set_property(TARGET ${target} PROPERTY INTERFACE_SOURCES ${moved})
    endforeach()
    if(ARG_OUT)
        set(${ARG_OUT} "${copy}" PARENT_SCOPE)
    endif()
endfunction()

# t618_patch_switch(<patch file> <option>...)
#
# Records the options that switch a patch on (several when it serves several patches
# and is applied with any of them): a patch that no longer applies names them.
function(t618_patch_switch patch)
    get_filename_component(name "${patch}" NAME)
    set_property(GLOBAL PROPERTY T618_PATCH_SWITCH_${name} "${ARGN}")
endfunction()

# t618_switched_patches(<variable> MODULE <module> <OPTION>:<Patch>[:<NEEDED OPTION>...]...)
#
# Sets the variable to the patch files cmake/<Patch>.patch whose option T618_<OPTION> is
# on, in the order given: each framework patch can be switched off on its own. Each
# patch switched off is named in a warning, as T618_PATCH_JUCE off names them all. A
# patch written over earlier ones of the module names their options as needed:
# switching one of them off alone stops the configure, saying which to switch off.
function(t618_switched_patches variable)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "MODULE" "")
    set(patches "")
    foreach(switch IN LISTS ARG_UNPARSED_ARGUMENTS)
        string(REPLACE ":" ";" switch "${switch}")
        list(GET switch 0 option)
        list(GET switch 1 patch)
        set(file "${PROJECT_SOURCE_DIR}/cmake/${patch}.patch")
        t618_patch_switch("${file}" T618_${option})
        if(T618_${option})
            list(REMOVE_AT switch 0 1)
            foreach(needed IN LISTS switch)
                if(NOT T618_${needed} AND T618_PATCH_JUCE)
                    message(FATAL_ERROR "T618_${option} needs T618_${needed}: ${patch}.patch is written over the "
                                        "patch that T618_${needed} switches. Switch both off, or neither.")
                endif()
            endforeach()
            list(APPEND patches "${file}")
        elseif(T618_PATCH_JUCE)
            message(WARNING "T618_${option} is OFF: framework module ${ARG_MODULE} is built without ${patch}.patch")
        endif()
    endforeach()
    set(${variable} "${patches}" PARENT_SCOPE)
endfunction()
