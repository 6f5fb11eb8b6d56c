# The audio path laid out by a training run's profile (GCC).
#
# At small host blocks a block runs through more code than the processor's
# instruction cache holds when it is laid out as the compiler guesses, and the
# refetching costs more than the instructions. So the layers the audio thread runs
# are first built instrumented, in a training tree of their own inside the build
# folder, and linked into the block cost tool, which runs every fingerprint setting
# at a short and a long block and the factory defaults at the block sizes hosts use
# most. The real build then reads the counts that run left: hot paths lie together
# and rare ones apart, and inlining and unrolling follow what runs. The counts
# steer the code's layout only: no fast math and no contraction, so the output is
# the same bit for bit.
#
# The training tree is the same project configured alike, so each object there
# has the path its real twin has here, relative to its tree: GCC names a file's
# local functions by that path, and the counts of a function named otherwise
# would not be found.
#
#   t618_profile_guided_layers(layer...)   after those layers are defined
#
# Turn it off (-DT618_PROFILE_GUIDED=OFF) for sanitizer and coverage builds.
option(T618_PROFILE_GUIDED "Lay out the audio path by a training run's profile (GCC only)" ON)
# Set by the outer build on the training tree; not for use by hand.
option(T618_PROFILE_TRAINING "This tree is the instrumented training build" OFF)
cmake_host_system_information(RESULT t618_cores QUERY NUMBER_OF_LOGICAL_CORES)
# The training tree is built from inside the outer build, which cannot lend it its
# make's job slots.
set(T618_PROFILE_TRAINING_JOBS ${t618_cores} CACHE STRING "Jobs for building the training tree")
mark_as_advanced(T618_PROFILE_TRAINING T618_PROFILE_TRAINING_JOBS)

function(t618_profile_guided_layers)
    if(NOT T618_PROFILE_GUIDED OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        return()
    endif()

    if(T618_PROFILE_TRAINING)
        foreach(layer IN LISTS ARGN)
            # Single-threaded counters: the tool runs on one thread.
            target_compile_options(t618_${layer} PRIVATE -fprofile-generate -fprofile-update=single)
            target_link_options(t618_${layer} INTERFACE -fprofile-generate)
        endforeach()
        list(GET ARGN -1 top)
        add_executable(t618_profile_train "${PROJECT_SOURCE_DIR}/tools/blockcost/BlockCost.cpp")
        target_link_libraries(t618_profile_train PRIVATE t618_${top})
        return()
    endif()

    set(train_dir "${CMAKE_CURRENT_BINARY_DIR}/profile-train")
    set(object_dirs)
    foreach(layer IN LISTS ARGN)
        # Functions the training never ran are compiled as without a profile, not
        # for size. A source edited since the training keeps its old counts where
        # they still fit and drops the rest quietly; the next training refreshes them.
        target_compile_options(t618_${layer} PRIVATE -fprofile-use -fprofile-partial-training
                                                     -Wno-missing-profile -Wno-coverage-mismatch)
        list(APPEND object_dirs "CMakeFiles/t618_${layer}.dir")
    endforeach()

    # The training runs again when any source the tool compiles changes.
    file(GLOB_RECURSE inputs CONFIGURE_DEPENDS
        "${PROJECT_SOURCE_DIR}/model/*" "${PROJECT_SOURCE_DIR}/dsp/*" "${PROJECT_SOURCE_DIR}/bank/*"
        "${PROJECT_SOURCE_DIR}/core/*" "${PROJECT_SOURCE_DIR}/tools/blockcost/*"
        "${PROJECT_SOURCE_DIR}/tools/chainprint/*" "${PROJECT_SOURCE_DIR}/cmake/*.cmake")
    # The training tree is configured as this one is, so it compiles alike.
    set(init "${CMAKE_CURRENT_BINARY_DIR}/profile-train-init.cmake")
    set(content "")
    foreach(variable CMAKE_BUILD_TYPE CMAKE_C_COMPILER CMAKE_CXX_COMPILER CMAKE_C_COMPILER_LAUNCHER
                     CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_FLAGS CMAKE_CXX_FLAGS CMAKE_EXE_LINKER_FLAGS)
        if(NOT "${${variable}}" STREQUAL "")
            string(APPEND content "set(${variable} [==[${${variable}}]==] CACHE STRING \"\")\n")
        endif()
    endforeach()
    foreach(setting T618_PROFILE_TRAINING:ON T618_BUILD_TESTS:OFF T618_BUILD_BENCHMARKS:OFF)
        string(REPLACE ":" ";" setting "${setting}")
        list(GET setting 0 name)
        list(GET setting 1 value)
        string(APPEND content "set(${name} ${value} CACHE BOOL \"\")\n")
    endforeach()
    file(CONFIGURE OUTPUT "${init}" CONTENT "${content}")
    set(stamp "${CMAKE_CURRENT_BINARY_DIR}/profile-trained.stamp")
    add_custom_command(OUTPUT "${stamp}"
        COMMAND ${CMAKE_COMMAND} "-DSOURCE=${PROJECT_SOURCE_DIR}" "-DFROM=${train_dir}"
                "-DTO=${CMAKE_CURRENT_BINARY_DIR}" "-DOBJECT_DIRS=${object_dirs}" "-DSTAMP=${stamp}"
                "-DJOBS=${T618_PROFILE_TRAINING_JOBS}" "-DGENERATOR=${CMAKE_GENERATOR}"
                "-DINIT=${init}" -P "${PROJECT_SOURCE_DIR}/cmake/T618ProfileTrain.cmake"
        DEPENDS ${inputs} "${init}"
        COMMENT "Training run for the profile-guided audio path"
        VERBATIM)
    add_custom_target(t618_profile_trained DEPENDS "${stamp}")
    # What both trees compile alike is built here first, so with a compiler cache the
    # training tree takes it from the cache.
    add_dependencies(t618_profile_trained t618_juce t618_model t618_bank)
    foreach(layer IN LISTS ARGN)
        add_dependencies(t618_${layer} t618_profile_trained)
    endforeach()
endfunction()
