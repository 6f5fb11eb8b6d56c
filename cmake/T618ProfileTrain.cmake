# Builds the instrumented training tree, runs its tool and hands the counts to the
# real build:
#   cmake -DSOURCE=<project> -DFROM=<training tree> -DTO=<build tree> -DINIT=<initial cache>
#         -DGENERATOR=<generator> -DJOBS=<n> -DOBJECT_DIRS=<dirs> -DSTAMP=<file> -P T618ProfileTrain.cmake
# Each instrumented object leaves <object minus .o>.gcda beside itself; the real
# object at the same path in the build tree reads it from there.

# The training tree's own output is shown only when a step fails.
function(run_step what)
    execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Profile training: ${what} failed (${result}):\n${out}")
    endif()
endfunction()

run_step("configuring ${FROM}" "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${FROM}" -G "${GENERATOR}" -C "${INIT}")
run_step("building the training tool" "${CMAKE_COMMAND}" --build "${FROM}" --target t618_profile_train
         --parallel ${JOBS})

# Counts add up over runs: start from none, so the profile is this build's alone.
foreach(dir IN LISTS OBJECT_DIRS)
    file(GLOB_RECURSE old "${FROM}/${dir}/*.gcda")
    if(old)
        file(REMOVE ${old})
    endif()
endforeach()

# Every fingerprint setting at a short and a long block, and the factory defaults
# (what most instances run) at the block sizes hosts use most.
foreach(arguments IN ITEMS "--print;32" "--print;1024" "32" "64" "256")
    run_step("the training run (${arguments})" "${FROM}/t618_profile_train" ${arguments})
endforeach()

foreach(dir IN LISTS OBJECT_DIRS)
    file(GLOB_RECURSE counts RELATIVE "${FROM}/${dir}" "${FROM}/${dir}/*.gcda")
    if(NOT counts)
        message(FATAL_ERROR "Profile training: the run left no counts in ${FROM}/${dir}")
    endif()
    foreach(relative IN LISTS counts)
        get_filename_component(folder "${TO}/${dir}/${relative}" DIRECTORY)
        file(MAKE_DIRECTORY "${folder}")
        file(COPY_FILE "${FROM}/${dir}/${relative}" "${TO}/${dir}/${relative}" ONLY_IF_DIFFERENT)
    endforeach()
endforeach()
file(TOUCH "${STAMP}")
