# Each subsystem is a static library linked whole into the program image `app`;
# the tests link that image (see zuna_teste).

set(ZUNA_AVISOS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(ZUNA_WARNINGS_AS_ERRORS)
    list(APPEND ZUNA_AVISOS -Werror)
endif()

# zuna_cabecalhos_comuns(<alvo>): the module's sources share one precompiled
# copy of the Qt, QCoro and nlohmann headers (cmake/pch/cabecalhos_modulos.h)
# instead of each parsing them again.
function(zuna_cabecalhos_comuns alvo)
    if(ZUNA_PCH)
        target_precompile_headers(${alvo} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/pch/cabecalhos_modulos.h")
    endif()
endfunction()

# zuna_lotes(<alvo>): the target's sources compile in unity batches. GCC takes
# every source a batch includes for a header, and so reports each coroutine frame
# that holds a value of a file-local type (-Wsubobject-linkage); such a frame is
# private to the batch exactly as it was to its source, so that report is dropped.
function(zuna_lotes alvo)
    if(ZUNA_UNITY)
        set_target_properties(${alvo} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZUNA_UNITY_LOTE})
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${alvo} PRIVATE -Wno-subobject-linkage)
        endif()
    endif()
endfunction()

# zuna_modulo(<nome> SOURCES ... DEPENDS ...)
function(zuna_modulo nome)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    add_library(${nome} STATIC ${ARG_SOURCES})
    # Building the precompiled header costs about what four compiled units save;
    # in a unity build a unit is a batch, so a module needs five batches to gain.
    list(FILTER ARG_SOURCES INCLUDE REGEX "\\.cpp$")
    list(LENGTH ARG_SOURCES fontes)
    if(ZUNA_UNITY)
        math(EXPR fontes "(${fontes} + ${ZUNA_UNITY_LOTE} - 1) / ${ZUNA_UNITY_LOTE}")
    endif()
    if(fontes GREATER_EQUAL 5)
        zuna_cabecalhos_comuns(${nome})
    endif()
    zuna_lotes(${nome})
    target_include_directories(${nome} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_compile_options(${nome} PRIVATE ${ZUNA_AVISOS})
    target_compile_definitions(${nome} PUBLIC QT_NO_KEYWORDS QT_NO_CAST_FROM_BYTEARRAY)
    target_link_libraries(${nome} PUBLIC ${ARG_DEPENDS})
    set_property(GLOBAL APPEND PROPERTY ZUNA_MODULOS ${nome})
endfunction()

# zuna_fixar_gl_sanitizadores(<alvo>): in sanitizer builds, the program keeps
# Mesa's software GL driver loaded to the end (tests/kit/sanitizadores_teste.h),
# so the leak check can name its leftovers. Every test has it, and so has the
# runner, which the tests start as a user would.
function(zuna_fixar_gl_sanitizadores alvo)
    if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
        target_compile_options(${alvo} PRIVATE
                               "SHELL:-include ${PROJECT_SOURCE_DIR}/tests/kit/sanitizadores_teste.h")
        target_compile_definitions(${alvo} PRIVATE
                                   ZUNA_PASTA_DRI="/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri")
        target_link_libraries(${alvo} PRIVATE ${CMAKE_DL_LIBS})
    endif()
endfunction()

# zuna_opcoes_teste(<alvo>): test code is compiled without optimisation and with
# line tables only, whatever the configuration. A test is long straight-line code
# of check expansions that the optimiser is slow on and gains nothing from; the
# code under test stays in the modules and keeps the configuration's flags.
#
# Qt Test's per-folder data-file locations are dropped (no test looks data up by
# them) so that every test compiles with the same macros and can share one
# precompiled header.
function(zuna_opcoes_teste alvo)
    target_compile_options(${alvo} PRIVATE -O0 -g1 -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
endfunction()

# zuna_teste(<nome> SOURCES ... DEPENDS ... [XVFB])
# One Qt Test program, registered with CTest; runs offscreen unless XVFB is given.
function(zuna_teste nome)
    cmake_parse_arguments(ARG "XVFB" "TIMEOUT" "SOURCES;DEPENDS" ${ARGN})
    add_executable(${nome} ${ARG_SOURCES})
    target_compile_options(${nome} PRIVATE ${ZUNA_AVISOS})
    zuna_opcoes_teste(${nome})
    # A test of anything in the program image links the image itself, ahead of
    # everything else, so the modules' archives behind it resolve nothing: one copy
    # of the engine (and of its process-wide state) per build instead of one per
    # test. Tests of the account service, which the image does not hold, keep
    # their static modules.
    get_property(imagem GLOBAL PROPERTY ZUNA_MODULOS_IMAGEM)
    set(ligacao zuna_testkit ${ARG_DEPENDS})
    set(da_imagem OFF)
    foreach(d IN LISTS ARG_DEPENDS)
        if(d STREQUAL "app" OR d IN_LIST imagem)
            set(ligacao app zuna_testkit ${ARG_DEPENDS})
            set(da_imagem ON)
            break()
        endif()
    endforeach()
    target_link_libraries(${nome} PRIVATE ${ligacao})
    # The shared precompiled header was built with the image's macros; a test
    # without the image defines fewer of them and compiles on its own.
    if(ZUNA_PCH AND da_imagem)
        target_precompile_headers(${nome} REUSE_FROM zuna_pch_testes)
    endif()
    # A test's moc output is nearly always included by its own source, which leaves
    # the generated collection unit empty: loading the precompiled header there
    # would be its whole cost.
    set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${nome}_autogen/mocs_compilation.cpp"
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    zuna_fixar_gl_sanitizadores(${nome})
    set_target_properties(${nome} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
    if(ARG_XVFB)
        add_test(NAME ${nome} COMMAND "${PROJECT_SOURCE_DIR}/scripts/com-xvfb" $<TARGET_FILE:${nome}>)
        # Mesa's software rasteriser starts one thread per core in every program
        # that draws, and keeping them in step costs more CPU than they save: one
        # thread draws a test's pictures in about the same time at about half the
        # CPU, and the suite runs many such programs side by side. The benchmarks
        # run under the same script and keep the default, as a user's machine would.
        set_tests_properties(${nome} PROPERTIES ENVIRONMENT "LP_NUM_THREADS=1")
    else()
        add_test(NAME ${nome} COMMAND ${nome})
        set_tests_properties(${nome} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
    set(limite 300)
    if(ARG_TIMEOUT)
        set(limite ${ARG_TIMEOUT})
    endif()
    # Under the sanitizers a test runs several times slower.
    if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
        math(EXPR limite "${limite} * 4")
    endif()
    set_tests_properties(${nome} PROPERTIES TIMEOUT ${limite})
endfunction()

# zuna_qml(<ficheiros.qml>...): screens that join the program image's QML module
# `Zuna`, each at qrc:/Zuna/<name>.qml (names are unique across the tree).
function(zuna_qml)
    foreach(f ${ARGN})
        get_filename_component(abs "${f}" ABSOLUTE)
        set_property(GLOBAL APPEND PROPERTY ZUNA_QML_FICHEIROS "${abs}")
    endforeach()
endfunction()

# zuna_qml_fontes(<ficheiros>...): C++ types declared to QML (QML_ELEMENT and
# friends) are compiled into the program image itself so the module registers them.
function(zuna_qml_fontes)
    foreach(f ${ARGN})
        get_filename_component(abs "${f}" ABSOLUTE)
        set_property(GLOBAL APPEND PROPERTY ZUNA_QML_FONTES "${abs}")
    endforeach()
endfunction()
