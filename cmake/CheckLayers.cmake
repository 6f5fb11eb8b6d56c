# Fails when a source includes a file of a layer that is not below its own.
#
#   cmake -DSOURCE_DIR=<root> "-DRULES=model=|dsp=model|core=dsp,bank,model" -P CheckLayers.cmake
#
# A rule names a layer's folder and the folders it may include besides its own.
# A file belongs to the layer whose folder is its own folder; an include belongs
# to the layer whose folder holds the included file.

cmake_minimum_required(VERSION 3.22)

set(layers)
string(REPLACE "|" ";" RULES "${RULES}")
foreach(rule IN LISTS RULES)
    string(REGEX MATCH "^[^=]*" dir "${rule}")
    string(REGEX REPLACE "^[^=]*=" "" reach "${rule}")
    string(REPLACE "," ";" reach "${reach}")
    list(APPEND layers "${dir}")
    set(reach_${dir} ${reach})
endforeach()

function(layer_of path out)
    get_filename_component(folder "${path}" DIRECTORY)
    set(found "")
    foreach(dir IN LISTS layers)
        if(folder STREQUAL dir)
            set(found "${dir}")
        endif()
    endforeach()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(faults 0)
foreach(dir IN LISTS layers)
    file(GLOB files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${dir}/*.h" "${SOURCE_DIR}/${dir}/*.cpp")
    foreach(file IN LISTS files)
        file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" included "${line}")
            layer_of("${included}" target)
            if(target STREQUAL "")
                if(included MATCHES "/")
                    message(SEVERE_ERROR "${file}: includes ${included}, which lies in no layer")
                    math(EXPR faults "${faults} + 1")
                endif()
            elseif(NOT target STREQUAL dir AND NOT target IN_LIST reach_${dir})
                message(SEVERE_ERROR "${file}: includes ${included}, but ${dir}/ may only include ${dir}/ and: ${reach_${dir}}")
                math(EXPR faults "${faults} + 1")
            endif()
        endforeach()
    endforeach()
endforeach()

if(faults GREATER 0)
    message(FATAL_ERROR "${faults} include(s) run against the layers")
endif()
message(STATUS "Every include looks down")
