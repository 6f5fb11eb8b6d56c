# t618_add_layer(NAME [DIR folder] [DEPENDS layer...] [FAST_MATH])
#
# Makes the static library t618_NAME from the sources directly inside the
# folder (NAME unless DIR says otherwise; subfolders are layers of their own).
# It links the JUCE library and the layers it names, and nothing else, so a
# layer's sources can only use what lies below it.
function(t618_add_layer name)
    cmake_parse_arguments(LAYER "FAST_MATH" "DIR" "DEPENDS" ${ARGN})
    if(NOT LAYER_DIR)
        set(LAYER_DIR ${name})
    endif()

    file(GLOB sources CONFIGURE_DEPENDS
        "${PROJECT_SOURCE_DIR}/${LAYER_DIR}/*.cpp"
        "${PROJECT_SOURCE_DIR}/${LAYER_DIR}/*.h")

    set(target t618_${name})
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC t618_juce)
    t618_precompile_headers(${target} KIND layers)
    # A file named *Avx2.cpp holds the AVX2 instantiations of fast paths chosen at
    # run time (dsp/SimdDispatch.h). It alone is compiled for AVX2 and FMA, and
    # without the framework's precompiled header: inline code compiled for AVX2
    # could otherwise stand in, at link time, for the copy the other files call.
    # Contraction stays off, so its lanes round as the SSE2 build's do.
    # A file named *Avx512.cpp holds the AVX-512 ones, compiled alike for AVX-512F
    # (with AVX2 and FMA, which every such processor has).
    file(GLOB avx2_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${LAYER_DIR}/*Avx2.cpp")
    set_source_files_properties(${avx2_sources} PROPERTIES SKIP_PRECOMPILE_HEADERS ON
                                COMPILE_OPTIONS "-mavx2;-mfma;-ffp-contract=off")
    file(GLOB avx512_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${LAYER_DIR}/*Avx512.cpp")
    set_source_files_properties(${avx512_sources} PROPERTIES SKIP_PRECOMPILE_HEADERS ON
                                COMPILE_OPTIONS "-mavx512f;-mavx2;-mfma;-ffp-contract=off")
    foreach(dep IN LISTS LAYER_DEPENDS)
        target_link_libraries(${target} PUBLIC t618_${dep})
    endforeach()

    if(LAYER_FAST_MATH)
        # Nothing in the signal chain reads the floating-point exception flags, so
        # its sources are built without trap semantics: that lets loops with
        # clamps and selects vectorise. Contraction into FMA stays off, so the
        # kernels' wider builds (see dsp/SimdDispatch.h) round exactly as the
        # baseline build does.
        target_compile_options(${target} PRIVATE -fno-trapping-math -ffp-contract=off)
    endif()

    # The folders this layer may include: its own and every folder below it.
    set(reach)
    foreach(dep IN LISTS LAYER_DEPENDS)
        get_property(dep_dir GLOBAL PROPERTY T618_LAYER_DIR_${dep})
        get_property(dep_reach GLOBAL PROPERTY T618_LAYER_REACH_${dep})
        list(APPEND reach ${dep_dir} ${dep_reach})
    endforeach()
    list(REMOVE_DUPLICATES reach)
    set_property(GLOBAL PROPERTY T618_LAYER_DIR_${name} "${LAYER_DIR}")
    set_property(GLOBAL PROPERTY T618_LAYER_REACH_${name} "${reach}")
    string(REPLACE ";" "," reach_text "${reach}")
    set_property(GLOBAL APPEND PROPERTY T618_LAYER_RULES "${LAYER_DIR}=${reach_text}")
endfunction()
