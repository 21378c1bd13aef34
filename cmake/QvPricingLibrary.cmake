# The one way a pricing library is built. Each module is three targets and a check:
#   <name>_core   a static library of the module's code; its headers (src/) stay private
#                 to it and to its tests;
#   <name>        lib<name>.so beside the add-in: the core linked whole into a thin shell
#                 whose dynamic symbols are exactly the module's exports (the names of its
#                 export list and its service exports), enforced by a linker version
#                 script made from the export header at build time;
#   <name>_tests  the module's tests, linked against the core (so they reach its
#                 internals), with the shared library built first for the tests that load
#                 it as the add-in does;
#   ctest ExportCheck.lib<name>   nm -D --defined-only of lib<name>.so against the export list.
#
#   qv_pricing_library(<name>
#     EXPORT_HEADER <file>           the module's export header (absolute path); included
#                                    with QVMOD_NAMES_ONLY defined, it must define the
#                                    export list and nothing that needs another header
#     EXPORT_LIST <macro>            the header's X-macro list: <macro>(X) calls X(name)
#                                    for each pricing export
#     SOURCES <file>...              the core's sources
#     [CONTRACT <target>]            the interface target of the call contract (the export
#                                    header's folder): public to the core, the shared
#                                    library and whatever links either
#     [SERVICE_EXPORTS <name>...]    defaults to GetDllName GetVersionInfo; a module with
#                                    more service exports names them all
#     [LINK <target>...]             what the core links (publicly: its tests see it too)
#     [DEFINITIONS <definition>...]  the core's compile definitions, public; the one that
#                                    gives the exports default visibility belongs here
#     [PRIVATE_INCLUDE_DIRS <dir>...] defaults to the calling folder's src/
#     [TESTS <file>...]              the test program's sources (qv_test_program of
#                                    tests/QvTests.cmake, which says how oracle tests link)
#     [TEST_LINK <target>...]
#     [TEST_DEFINITIONS <definition>...]
#     [TEST_INCLUDE_DIRS <dir>...])
#
# Korrint, for example (iro/CMakeLists.txt; the header, list and contract names are its own):
#   file(GLOB_RECURSE KORRINT_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
#   file(GLOB_RECURSE KORRINT_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
#   qv_pricing_library(korrint
#     EXPORT_HEADER ${CMAKE_CURRENT_SOURCE_DIR}/include/korrint/KorrintExports.h
#     EXPORT_LIST KORRINT_EXPORTS
#     SOURCES ${KORRINT_SOURCES}
#     CONTRACT korrint_contract
#     LINK qv_framework qv_shared tovic_common
#     DEFINITIONS KORRINT_BUILDING=1
#     TESTS ${KORRINT_TESTS})
#
# A name in the list that the core does not define fails the link (--no-undefined-version);
# a symbol the core makes visible beyond the list is kept local by the script and shows in
# the check only if the script is bypassed. More test programs (one that needs default
# visibility for the oracle, say) link <name>_core themselves.

set(QV_PRICING_LIBRARY_DIR ${CMAKE_CURRENT_LIST_DIR})

function(qv_pricing_library name)
  cmake_parse_arguments(PL "" "EXPORT_HEADER;EXPORT_LIST;CONTRACT"
    "SOURCES;SERVICE_EXPORTS;LINK;DEFINITIONS;PRIVATE_INCLUDE_DIRS;TESTS;TEST_LINK;TEST_DEFINITIONS;TEST_INCLUDE_DIRS"
    ${ARGN})
  if(PL_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "qv_pricing_library(${name}): unknown arguments ${PL_UNPARSED_ARGUMENTS}")
  endif()
  foreach(required EXPORT_HEADER EXPORT_LIST SOURCES)
    if(NOT PL_${required})
      message(FATAL_ERROR "qv_pricing_library(${name}): ${required} is required")
    endif()
  endforeach()
  if(NOT IS_ABSOLUTE "${PL_EXPORT_HEADER}" OR NOT EXISTS "${PL_EXPORT_HEADER}")
    message(FATAL_ERROR "qv_pricing_library(${name}): EXPORT_HEADER must name an existing file by absolute path")
  endif()
  if(NOT PL_SERVICE_EXPORTS)
    set(PL_SERVICE_EXPORTS GetDllName GetVersionInfo)
  endif()
  if(NOT PL_PRIVATE_INCLUDE_DIRS)
    set(PL_PRIVATE_INCLUDE_DIRS ${CMAKE_CURRENT_SOURCE_DIR}/src)
  endif()

  # The core.
  add_library(${name}_core STATIC ${PL_SOURCES})
  target_include_directories(${name}_core PRIVATE ${PL_PRIVATE_INCLUDE_DIRS})
  target_compile_definitions(${name}_core PUBLIC ${PL_DEFINITIONS})
  target_link_libraries(${name}_core PUBLIC ${PL_CONTRACT} ${PL_LINK})
  target_compile_options(${name}_core PRIVATE ${QV_PRICING_COMPILE_OPTIONS})

  # The export names, one per line, from the header's list: preprocessed at build time,
  # so a name added to the list is exported by the next build.
  set(gen ${CMAKE_CURRENT_BINARY_DIR}/${name}-exports)
  string(REPLACE ";" " " service "${PL_SERVICE_EXPORTS}")
  file(CONFIGURE OUTPUT ${gen}/names.in CONTENT
"#define QVMOD_NAMES_ONLY 1
#include \"@PL_EXPORT_HEADER@\"
#define QV_EXPORT_NAME(name) name
@PL_EXPORT_LIST@(QV_EXPORT_NAME)
@service@
" @ONLY)
  add_custom_command(
    OUTPUT ${gen}/names.txt ${gen}/version.map
    COMMAND ${CMAKE_CXX_COMPILER} -E -P -x c++ ${gen}/names.in -o ${gen}/names.pre
    COMMAND ${CMAKE_COMMAND} -DIN=${gen}/names.pre -DNAMES=${gen}/names.txt -DMAP=${gen}/version.map
            -P ${QV_PRICING_LIBRARY_DIR}/QvExportScript.cmake
    DEPENDS ${gen}/names.in ${PL_EXPORT_HEADER} ${QV_PRICING_LIBRARY_DIR}/QvExportScript.cmake
    COMMENT "Export list of lib${name}.so"
    VERBATIM)
  add_custom_target(${name}_export_list DEPENDS ${gen}/names.txt ${gen}/version.map)

  # The shared library: no code of its own, the core whole, only the exports visible.
  file(CONFIGURE OUTPUT ${gen}/module.cpp CONTENT
"// lib${name}.so holds no code of its own: the core is linked into it whole, and the
// linker's version script keeps every symbol but the exports local.
")
  add_library(${name} SHARED ${gen}/module.cpp)
  add_dependencies(${name} ${name}_export_list)
  target_link_libraries(${name} PUBLIC ${PL_CONTRACT} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_core>")
  # Internal calls bind inside the module, never to same-named symbols of the add-in.
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic -Wl,--version-script=${gen}/version.map
                      -Wl,--no-undefined-version ${QV_SHARED_LINK_FLAGS})
  set_target_properties(${name} PROPERTIES LINK_DEPENDS ${gen}/version.map)

  add_test(NAME ExportCheck.lib${name}
           COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:${name}>
                   -DNAMES=${gen}/names.txt -P ${QV_PRICING_LIBRARY_DIR}/QvCheckExports.cmake)

  if(PL_TESTS)
    qv_test_program(${name}_tests SOURCES ${PL_TESTS}
      LINK ${name}_core ${PL_TEST_LINK} ${CMAKE_DL_LIBS}
      INCLUDE_DIRS ${PL_PRIVATE_INCLUDE_DIRS} ${PL_TEST_INCLUDE_DIRS}
      DEFINITIONS ${PL_TEST_DEFINITIONS})
    if(TARGET ${name}_tests)
      add_dependencies(${name}_tests ${name})
    endif()
  endif()
endfunction()
