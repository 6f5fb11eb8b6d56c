# One case of t618_patch_juce_module, run as a script:
#   cmake -DCASE=<name> -DFUNCTION=<PatchedJuceModule.cmake> -DWORK=<scratch dir>
#         [-DGENERATOR=<generator>] -P PatchedModuleCase.cmake
# It lays out a tiny module (and, for some cases, a second one) under a modules folder
# whose path holds characters a regular expression would read as operators, configures a
# project of no language that patches the copy, and checks what the project would compile.
#
# Cases:
#   PlusInPath            the modules folder is under "mods+1"
#   CxxInPath             the modules folder is under "c++"
#   AlreadyApplied        the installed module already holds the patch's change
#   ChangedOriginal       an installed file changes after the configure; the build re-copies
#   OffWarnsPerModule     T618_PATCH_JUCE=OFF with a stale patch: unpatched, one warning a module
#   StaleNamesTheOption   a stale patch with the option on stops the configure, naming the option
#   SwitchedStale         a stale patch with a switch of its own stops the configure, naming that switch
#   SwitchedOff           a patch switched off after a patched configure: one warning naming the
#                         switch and the patch, the module as installed and its copy gone
#   NeededSwitchOff       a patch written over another stays on while that one's switch is
#                         off: the configure stops, naming both switches
#   SecondNeededSwitchOff a patch written over two others stays on while the second's switch
#                         is off: the configure stops, naming both switches
cmake_minimum_required(VERSION 3.22)

foreach(required IN ITEMS CASE FUNCTION WORK)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "PatchedModuleCase.cmake needs -D${required}=...")
    endif()
endforeach()
if(NOT GENERATOR)
    set(GENERATOR "Unix Makefiles")
endif()

function(fail what)
    message(FATAL_ERROR "${CASE}: ${what}")
endfunction()

function(expect_file_contains file text)
    if(NOT EXISTS "${file}")
        fail("${file} is missing")
    endif()
    file(READ "${file}" contents)
    string(FIND "${contents}" "${text}" at)
    if(at EQUAL -1)
        fail("${file} does not hold \"${text}\":\n${contents}")
    endif()
endfunction()

function(expect_output_contains output text)
    string(FIND "${output}" "${text}" at)
    if(at EQUAL -1)
        fail("the configure did not say \"${text}\":\n${output}")
    endif()
endfunction()

set(header_before "#pragma once\ninline int tinyAnswer() { return 1; }\n")
set(header_after "#pragma once\ninline int tinyAnswer() { return 2; }\n")
set(good_patch [=[
--- a/juce_tiny/juce_tiny.h
+++ b/juce_tiny/juce_tiny.h
@@ -1,2 +1,2 @@
 #pragma once
-inline int tinyAnswer() { return 1; }
+inline int tinyAnswer() { return 2; }
]=])
set(small_patch [=[
--- a/juce_small/juce_small.h
+++ b/juce_small/juce_small.h
@@ -1,2 +1,2 @@
 #pragma once
-inline int smallAnswer() { return 30; }
+inline int smallAnswer() { return 40; }
]=])
# Written against a text the second module never held.
set(stale_patch [=[
--- a/juce_small/juce_small.h
+++ b/juce_small/juce_small.h
@@ -1,2 +1,2 @@
 #pragma once
-inline int smallAnswer() { return 10; }
+inline int smallAnswer() { return 20; }
]=])

# A module: an amalgamated source that includes its header, and the header.
function(write_module modules name header)
    file(WRITE "${modules}/${name}/${name}.h" "${header}")
    file(WRITE "${modules}/${name}/${name}.cpp" "#include \"${name}.h\"\n")
endfunction()

# The project: each entry of SPEC is module:patch-file; every module is an interface
# library whose source is its amalgamated file, as the framework declares them. The
# copies share one folder, as most of the build's do.
function(write_project dir)
    file(WRITE "${dir}/CMakeLists.txt" [=[
cmake_minimum_required(VERSION 3.22)
project(PatchedModuleCase LANGUAGES NONE)
include("${FUNCTION}")
set(JUCE_MODULES_DIR "${MODULES}")
foreach(entry IN LISTS SPEC)
    string(REPLACE ":" ";" entry "${entry}")
    list(GET entry 0 module)
    list(GET entry 1 patch)
    add_library(${module} INTERFACE)
    target_sources(${module} INTERFACE "${JUCE_MODULES_DIR}/${module}/${module}.cpp")
    t618_patch_juce_module(MODULE ${module} PATCH "${patch}" FOLDER copy OUT out SOURCES_OF ${module})
    get_target_property(sources ${module} INTERFACE_SOURCES)
    file(WRITE "${CMAKE_BINARY_DIR}/${module}-sources.txt" "${sources}")
    file(WRITE "${CMAKE_BINARY_DIR}/${module}-out.txt" "${out}")
endforeach()
]=])
endfunction()

# The project for a module whose one patch, cmake/SmallFix.patch, has a switch of its
# own, T618_SMALL_FIX.
function(write_switched_project dir)
    file(WRITE "${dir}/CMakeLists.txt" [=[
cmake_minimum_required(VERSION 3.22)
project(SwitchedPatchCase LANGUAGES NONE)
include("${FUNCTION}")
set(JUCE_MODULES_DIR "${MODULES}")
option(T618_SMALL_FIX "The small module's fix" ON)
add_library(juce_small INTERFACE)
target_sources(juce_small INTERFACE "${JUCE_MODULES_DIR}/juce_small/juce_small.cpp")
t618_switched_patches(small_patches MODULE juce_small SMALL_FIX:SmallFix)
t618_patch_juce_module(MODULE juce_small PATCH ${small_patches} FOLDER copy OUT out SOURCES_OF juce_small)
get_target_property(sources juce_small INTERFACE_SOURCES)
file(WRITE "${CMAKE_BINARY_DIR}/juce_small-sources.txt" "${sources}")
file(WRITE "${CMAKE_BINARY_DIR}/juce_small-out.txt" "${out}")
]=])
endfunction()

# The same module with a second patch, cmake/SmallMore.patch (T618_SMALL_MORE), written
# over the first.
function(write_needing_project dir)
    file(WRITE "${dir}/CMakeLists.txt" [=[
cmake_minimum_required(VERSION 3.22)
project(NeededPatchCase LANGUAGES NONE)
include("${FUNCTION}")
set(JUCE_MODULES_DIR "${MODULES}")
option(T618_SMALL_FIX "The small module's fix" ON)
option(T618_SMALL_MORE "More of it, over the fix" ON)
add_library(juce_small INTERFACE)
target_sources(juce_small INTERFACE "${JUCE_MODULES_DIR}/juce_small/juce_small.cpp")
t618_switched_patches(small_patches MODULE juce_small SMALL_FIX:SmallFix SMALL_MORE:SmallMore:SMALL_FIX)
t618_patch_juce_module(MODULE juce_small PATCH ${small_patches} FOLDER copy SOURCES_OF juce_small)
]=])
endfunction()

# As write_needing_project, with the second patch written over two: the fix and a base.
function(write_twice_needing_project dir)
    file(WRITE "${dir}/CMakeLists.txt" [=[
cmake_minimum_required(VERSION 3.22)
project(TwiceNeededPatchCase LANGUAGES NONE)
include("${FUNCTION}")
set(JUCE_MODULES_DIR "${MODULES}")
option(T618_SMALL_FIX "The small module's fix" ON)
option(T618_SMALL_BASE "Another fix, under the next" ON)
option(T618_SMALL_MORE "More of them, over both" ON)
add_library(juce_small INTERFACE)
target_sources(juce_small INTERFACE "${JUCE_MODULES_DIR}/juce_small/juce_small.cpp")
t618_switched_patches(small_patches MODULE juce_small SMALL_FIX:SmallFix SMALL_BASE:SmallBase
                      SMALL_MORE:SmallMore:SMALL_FIX:SMALL_BASE)
t618_patch_juce_module(MODULE juce_small PATCH ${small_patches} FOLDER copy SOURCES_OF juce_small)
]=])
endfunction()

function(configure result_var output_var)
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -S "${project}" -B "${build}" -G "${GENERATOR}" "-DFUNCTION=${FUNCTION}"
                "-DMODULES=${modules}" "-DSPEC=${spec}" ${ARGN}
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    set(${result_var} "${result}" PARENT_SCOPE)
    set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

# The tiny module's source as the project would compile it: from the copy, patched.
function(expect_compiles_patched_copy)
    set(copy "${build}/copy")
    file(READ "${build}/juce_tiny-sources.txt" sources)
    if(NOT sources STREQUAL "${copy}/juce_tiny/juce_tiny.cpp")
        fail("the module compiles ${sources}, not its copy in ${copy}")
    endif()
    file(READ "${build}/juce_tiny-out.txt" out)
    if(NOT out STREQUAL copy)
        fail("the include folder is ${out}, not ${copy}")
    endif()
    expect_file_contains("${copy}/juce_tiny/juce_tiny.h" "return 2;")
endfunction()

set(modules_parent "${WORK}/plain")
if(CASE STREQUAL "PlusInPath")
    set(modules_parent "${WORK}/mods+1")
elseif(CASE STREQUAL "CxxInPath")
    set(modules_parent "${WORK}/c++")
endif()
file(REMOVE_RECURSE "${WORK}")
set(modules "${modules_parent}/modules")
set(project "${WORK}/project")
set(build "${WORK}/build")
write_project("${project}")
file(WRITE "${WORK}/good.patch" "${good_patch}")
file(WRITE "${WORK}/stale.patch" "${stale_patch}")
file(WRITE "${WORK}/small.patch" "${small_patch}")
set(small_header "#pragma once\ninline int smallAnswer() { return 30; }\n")
set(spec "juce_tiny:${WORK}/good.patch")

if(CASE STREQUAL "PlusInPath" OR CASE STREQUAL "CxxInPath")
    write_module("${modules}" juce_tiny "${header_before}")
    configure(result output)
    if(NOT result EQUAL 0)
        fail("the configure failed:\n${output}")
    endif()
    expect_compiles_patched_copy()

elseif(CASE STREQUAL "AlreadyApplied")
    write_module("${modules}" juce_tiny "${header_after}")
    configure(result output)
    if(NOT result EQUAL 0)
        fail("a patch already in the framework stopped the configure:\n${output}")
    endif()
    expect_output_contains("${output}" "already")
    expect_compiles_patched_copy()

elseif(CASE STREQUAL "ChangedOriginal")
    write_module("${modules}" juce_tiny "${header_before}")
    file(WRITE "${modules}/juce_tiny/juce_tiny_gone.h" "// dropped by the next release\n")
    # A second module copied into the same folder keeps its copy.
    write_module("${modules}" juce_small "${small_header}")
    list(APPEND spec "juce_small:${WORK}/small.patch")
    configure(result output)
    if(NOT result EQUAL 0)
        fail("the configure failed:\n${output}")
    endif()
    set(copy "${build}/copy/juce_tiny")
    file(TIMESTAMP "${copy}/juce_tiny.h" header_time "%s")
    # Past the file systems' and the build tools' timestamp resolution.
    execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1.1)
    file(WRITE "${modules}/juce_tiny/juce_tiny.cpp" "#include \"juce_tiny.h\"\n// updated\n")
    file(REMOVE "${modules}/juce_tiny/juce_tiny_gone.h")
    execute_process(COMMAND "${CMAKE_COMMAND}" --build "${build}" RESULT_VARIABLE result OUTPUT_VARIABLE output
                    ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        fail("the build failed:\n${output}")
    endif()
    expect_file_contains("${copy}/juce_tiny.cpp" "// updated")
    if(EXISTS "${copy}/juce_tiny_gone.h")
        fail("a file the installed module no longer has is still in the copy")
    endif()
    expect_compiles_patched_copy()
    expect_file_contains("${build}/copy/juce_small/juce_small.h" "return 40;")
    file(TIMESTAMP "${copy}/juce_tiny.h" header_time_after "%s")
    if(NOT header_time STREQUAL header_time_after)
        fail("an unchanged file of the copy was rewritten, so everything that includes it rebuilds")
    endif()

elseif(CASE STREQUAL "OffWarnsPerModule" OR CASE STREQUAL "StaleNamesTheOption")
    write_module("${modules}" juce_tiny "${header_before}")
    write_module("${modules}" juce_small "${small_header}")
    list(APPEND spec "juce_small:${WORK}/stale.patch")
    if(CASE STREQUAL "StaleNamesTheOption")
        configure(result output)
        if(result EQUAL 0)
            fail("a patch that does not apply let the configure pass:\n${output}")
        endif()
        expect_output_contains("${output}" "T618_PATCH_JUCE")
    else()
        configure(result output -DT618_PATCH_JUCE=OFF)
        if(NOT result EQUAL 0)
            fail("the configure failed with T618_PATCH_JUCE=OFF:\n${output}")
        endif()
        string(REGEX MATCHALL "CMake Warning" warnings "${output}")
        list(LENGTH warnings warning_count)
        if(NOT warning_count EQUAL 2)
            fail("${warning_count} warnings for two modules:\n${output}")
        endif()
        foreach(module IN ITEMS juce_tiny juce_small)
            expect_output_contains("${output}" "${module}")
            file(READ "${build}/${module}-sources.txt" sources)
            if(NOT sources STREQUAL "${modules}/${module}/${module}.cpp")
                fail("${module} compiles ${sources}, not the installed module")
            endif()
        endforeach()
    endif()

elseif(CASE STREQUAL "SwitchedStale" OR CASE STREQUAL "SwitchedOff")
    write_module("${modules}" juce_small "${small_header}")
    write_switched_project("${project}")
    if(CASE STREQUAL "SwitchedStale")
        file(WRITE "${project}/cmake/SmallFix.patch" "${stale_patch}")
        configure(result output)
        if(result EQUAL 0)
            fail("a patch that does not apply let the configure pass:\n${output}")
        endif()
        expect_output_contains("${output}" "-DT618_SMALL_FIX=OFF")
    else()
        file(WRITE "${project}/cmake/SmallFix.patch" "${small_patch}")
        configure(result output)
        if(NOT result EQUAL 0)
            fail("the configure failed:\n${output}")
        endif()
        expect_file_contains("${build}/copy/juce_small/juce_small.h" "return 40;")
        configure(result output -DT618_SMALL_FIX=OFF)
        if(NOT result EQUAL 0)
            fail("the configure failed with T618_SMALL_FIX=OFF:\n${output}")
        endif()
        string(REGEX MATCHALL "CMake Warning" warnings "${output}")
        list(LENGTH warnings warning_count)
        if(NOT warning_count EQUAL 1)
            fail("${warning_count} warnings for one patch switched off:\n${output}")
        endif()
        expect_output_contains("${output}" "T618_SMALL_FIX")
        expect_output_contains("${output}" "SmallFix.patch")
        if(EXISTS "${build}/copy/juce_small")
            fail("the copy of a module with no patch on stays where an include path may find it")
        endif()
        file(READ "${build}/juce_small-sources.txt" sources)
        if(NOT sources STREQUAL "${modules}/juce_small/juce_small.cpp")
            fail("juce_small compiles ${sources}, not the installed module")
        endif()
        file(READ "${build}/juce_small-out.txt" out)
        if(NOT out STREQUAL modules)
            fail("the include folder is ${out}, not the installed modules")
        endif()
    endif()

elseif(CASE STREQUAL "NeededSwitchOff")
    write_module("${modules}" juce_small "${small_header}")
    write_needing_project("${project}")
    file(WRITE "${project}/cmake/SmallFix.patch" "${small_patch}")
    file(WRITE "${project}/cmake/SmallMore.patch" [=[
--- a/juce_small/juce_small.h
+++ b/juce_small/juce_small.h
@@ -1,2 +1,2 @@
 #pragma once
-inline int smallAnswer() { return 40; }
+inline int smallAnswer() { return 50; }
]=])
    configure(result output -DT618_SMALL_FIX=OFF)
    if(result EQUAL 0)
        fail("a patch whose base was switched off let the configure pass:\n${output}")
    endif()
    expect_output_contains("${output}" "T618_SMALL_MORE needs T618_SMALL_FIX")
    configure(result output -DT618_SMALL_FIX=OFF -DT618_SMALL_MORE=OFF)
    if(NOT result EQUAL 0)
        fail("the configure failed with both switches off:\n${output}")
    endif()

elseif(CASE STREQUAL "SecondNeededSwitchOff")
    write_module("${modules}" juce_small "${small_header}")
    write_twice_needing_project("${project}")
    file(WRITE "${project}/cmake/SmallFix.patch" "${small_patch}")
    file(WRITE "${project}/cmake/SmallBase.patch" "")
    file(WRITE "${project}/cmake/SmallMore.patch" "")
    configure(result output -DT618_SMALL_BASE=OFF)
    if(result EQUAL 0)
        fail("a patch whose second base was switched off let the configure pass:\n${output}")
    endif()
    expect_output_contains("${output}" "T618_SMALL_MORE needs T618_SMALL_BASE")

else()
    fail("no such case")
endif()
message(STATUS "${CASE}: passed")
