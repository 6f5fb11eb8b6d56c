# The whole project configured against a copy of the installed framework under a path
# with a "+" (a regular expression reads it as an operator), run as a script:
#   cmake -DSOURCE_DIR=<project> -DJUCE_DIR=<installed JUCE package folder>
#         -DJUCE_MODULES_DIR=<installed modules folder> -DWORK=<scratch dir>
#         [-DGENERATOR=<generator>] -P PatchedCopiesCompiled.cmake
# From the configure's compile commands it checks that every source of a module the
# build copies and patches is compiled from the copy, none from the modules folder (one
# such file would compile the framework's unpatched code beside the patched one), and
# that the other modules are compiled from the copied framework. A configure only: no
# compiler runs.
cmake_minimum_required(VERSION 3.22)

foreach(required IN ITEMS SOURCE_DIR JUCE_DIR JUCE_MODULES_DIR WORK)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "PatchedCopiesCompiled.cmake needs -D${required}=...")
    endif()
endforeach()
if(NOT GENERATOR)
    set(GENERATOR "Unix Makefiles")
endif()

# The copied framework: its modules, and its package files, which name the modules
# folder by its full path, naming the copy's.
set(framework "${WORK}/juce+1")
set(modules "${framework}/modules")
set(package "${framework}/package")
set(build "${WORK}/build")
file(REMOVE_RECURSE "${WORK}")
file(COPY "${JUCE_MODULES_DIR}/" DESTINATION "${modules}")
file(COPY "${JUCE_DIR}/" DESTINATION "${package}")
file(GLOB package_files "${package}/*.cmake")
foreach(package_file IN LISTS package_files)
    file(READ "${package_file}" text)
    string(REPLACE "${JUCE_MODULES_DIR}" "${modules}" text "${text}")
    file(WRITE "${package_file}" "${text}")
endforeach()

execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${build}" -G "${GENERATOR}" "-DJUCE_DIR=${package}"
            -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "The configure under ${framework} failed:\n${output}")
endif()

# The modules the build copied (into folders named juce-patched...), and where.
file(GLOB copies LIST_DIRECTORIES TRUE "${build}/juce-patched*/juce_*")
set(patched "")
foreach(copy IN LISTS copies)
    get_filename_component(module "${copy}" NAME)
    list(APPEND patched "${module}")
    set(copy_of_${module} "${copy}/")
    set(compiled_from_copy_${module} 0)
endforeach()
if(NOT patched)
    message(FATAL_ERROR "The configure copied no framework module into ${build}")
endif()

# Each compile command's source: its "file" line, one a command.
file(STRINGS "${build}/compile_commands.json" file_lines REGEX "^ *\"file\": ")
set(from_copied_framework 0)
set(faults "")
foreach(line IN LISTS file_lines)
    string(REGEX REPLACE "^ *\"file\": \"(.*)\",?$" "\\1" source "${line}")
    string(FIND "${source}" "${modules}/" in_framework)
    string(FIND "${source}" "${JUCE_MODULES_DIR}/" in_installed)
    if(in_framework EQUAL 0)
        string(LENGTH "${modules}/" length)
        string(SUBSTRING "${source}" ${length} -1 rest)
        string(REGEX REPLACE "/.*" "" module "${rest}")
        if(module IN_LIST patched)
            list(APPEND faults "${source} (not its patched copy)")
        else()
            math(EXPR from_copied_framework "${from_copied_framework} + 1")
        endif()
    elseif(in_installed EQUAL 0)
        list(APPEND faults "${source} (the installed framework, not the one configured)")
    else()
        foreach(module IN LISTS patched)
            string(FIND "${source}" "${copy_of_${module}}" at)
            if(at EQUAL 0)
                math(EXPR compiled_from_copy_${module} "${compiled_from_copy_${module}} + 1")
            endif()
        endforeach()
    endif()
endforeach()

foreach(module IN LISTS patched)
    if(compiled_from_copy_${module} EQUAL 0)
        list(APPEND faults "no source of ${module} from its copy in ${copy_of_${module}}")
    endif()
endforeach()
if(from_copied_framework EQUAL 0)
    list(APPEND faults "no source of an unpatched module from ${modules}")
endif()
if(faults)
    list(JOIN faults "\n  " faults)
    message(FATAL_ERROR "Under ${framework} the project compiles:\n  ${faults}")
endif()
list(JOIN patched ", " patched)
message(STATUS "Every source of ${patched} compiles from its patched copy")
