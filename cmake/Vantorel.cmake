# vantorel_library(<name> SOURCES ... [DEPS ...])
#   A static library of the project; its folder's parent chain is on the include
#   path as the repository root, so headers are included as "platform/base/cp1251.h".
function(vantorel_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(A_DEPS)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  endif()
endfunction()

# vantorel_test_code(<target>)
#   The test programs' own code is compiled as one file a program, without optimisation (what it checks is the
#   code of the libraries, built as the build type says; optimising the test cases
#   themselves costs most of their compile time and finds nothing), and reuses one
#   precompiled header of the test framework and the standard library, or of those and
#   Qt for a program that shows Qt windows: made once instead of parsed in every file.
set(VANTOREL_TEST_OPTIONS -O0)
set(VANTOREL_TEST_APART
  tests/analysis/arhiv_test.cpp tests/analysis/marketing_test.cpp tests/core/turnover_test.cpp
  tests/documents/markup_test.cpp tests/documents/numbering_test.cpp tests/documents/print_forms_test.cpp
  tests/documents/search_test.cpp tests/documents/window_test.cpp tests/documents/workers_test.cpp
  tests/goods/chooser/wwodtow2_test.cpp tests/money/rasx_sr_test.cpp tests/operations/hub_start_test.cpp
  tests/platform/fs/read_list_test.cpp tests/platform/ui/qt/input_test.cpp tests/printing/font_size_test.cpp
  tests/printing/list_edit_test.cpp tests/printing/order_docs_test.cpp tests/printing/trade_docs_test.cpp
  tests/screen/boxes_screen_test.cpp tests/shell/settings_test.cpp)
function(vantorel_test_code target)
  target_compile_options(${target} PRIVATE ${VANTOREL_TEST_OPTIONS})
  # A test program's files are compiled as one: the framework's and the fixtures'
  # templates each test file uses are instantiated and compiled once for the program.
  # A file whose own helpers share a name with another file's of its program is compiled
  # apart (VANTOREL_TEST_APART).
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  get_target_property(sources ${target} SOURCES)
  foreach(src IN LISTS sources)
    get_filename_component(abs ${src} ABSOLUTE)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
    if(rel IN_LIST VANTOREL_TEST_APART)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  set(pch vantorel_test_pch)
  get_target_property(deps ${target} LINK_LIBRARIES)
  foreach(qt IN ITEMS Qt6::Widgets vantorel_ui_qt vantorel_captions_qt vantorel_print_qt)
    if(qt IN_LIST deps AND TARGET vantorel_test_pch_qt)
      set(pch vantorel_test_pch_qt)
    endif()
  endforeach()
  if(TARGET ${pch})
    target_precompile_headers(${target} REUSE_FROM ${pch})
  endif()
endfunction()

# vantorel_test(<name> LABEL <unit|ui|qt|e2e> [SERIAL] [SHARDS <n>] SOURCES ... [DEPS ...] [ENV ...])
#   A GoogleTest executable registered with ctest, each test case its own ctest test;
#   SERIAL: its cases run with no other test beside them (windows on a real screen, whose
#   window manager must keep up with them).
#   SHARDS n: the program is registered instead as n ctest tests, <name>/<i>of<n>, each
#   running every n-th case in one process by the test framework's own sharding: for a
#   program of many short cases, whose start (the sanitized program loaded) would cost
#   more than most cases themselves. A failing case fails its shard, and the shard's
#   output (--output-on-failure) names it.
function(vantorel_test name)
  cmake_parse_arguments(A "SERIAL" "LABEL;SHARDS" "SOURCES;DEPS;ENV" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  vantorel_test_code(${name})
  if(A_SHARDS)
    foreach(i RANGE 1 ${A_SHARDS})
      math(EXPR index "${i} - 1")
      set(test ${name}/${i}of${A_SHARDS})
      set(env ${A_ENV} GTEST_TOTAL_SHARDS=${A_SHARDS} GTEST_SHARD_INDEX=${index})
      add_test(NAME ${test} COMMAND ${name})
      set_tests_properties(${test} PROPERTIES LABELS ${A_LABEL} ENVIRONMENT "${env}")
      if(A_SERIAL)
        set_tests_properties(${test} PROPERTIES RUN_SERIAL TRUE)
      endif()
    endforeach()
    return()
  endif()
  include(GoogleTest)
  set(props LABELS ${A_LABEL})
  if(A_ENV)
    list(APPEND props ENVIRONMENT "${A_ENV}")
  endif()
  if(A_SERIAL)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  # Listing a test program's cases starts the program: under the sanitizers, on a machine
  # loaded by a parallel build or test run, that takes longer than the default 5 s.
  # A parameterised case is listed by the name its instantiation gives it: the printed
  # value of its parameter (the bytes of a structure) would be kept after a given name.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 300 NO_PRETTY_VALUES PROPERTIES ${props})
endfunction()

# vantorel_bench(<name> SOURCES ... [DEPS ...])
#   A benchmark program; it starts with the heap settings of the program's start
#   (bench/program_start.cpp).
function(vantorel_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT VANTOREL_BENCH)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${name} ${A_SOURCES} ${PROJECT_SOURCE_DIR}/bench/program_start.cpp)
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# vantorel_count_fs_calls(<target>)
#   Links <target> with the calls to the file system wrapped by tests/fixtures/fs_calls.cpp:
#   counted, and delayed as on a network share, only where the test or benchmark asks
#   for it. The program's own libraries stay as they are. Nothing for a target not built.
function(vantorel_count_fs_calls target)
  if(NOT TARGET ${target})
    return()
  endif()
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/fixtures/fs_calls.cpp)
  target_link_options(${target} PRIVATE
    "LINKER:--wrap=open,--wrap=openat,--wrap=stat,--wrap=lstat,--wrap=fstat,--wrap=fstatat"
    "LINKER:--wrap=opendir,--wrap=fdopendir,--wrap=fsync,--wrap=fdatasync")
endfunction()

# vantorel_test_path(<target> <macro> <path> | TARGET <program>)
#   Defines <macro> in <target> as a path found at run time relative to the test program
#   (tests/fixtures/paths.h): the absolute <path>, or the executable of <program>. No
#   path of the build folder is compiled in, so the compiler cache serves any clone.
function(vantorel_test_path target macro)
  if(ARGV2 STREQUAL "TARGET")
    get_target_property(dir ${ARGV3} RUNTIME_OUTPUT_DIRECTORY)
    if(NOT dir)
      get_target_property(dir ${ARGV3} BINARY_DIR)
    endif()
    file(RELATIVE_PATH rel "${CMAKE_CURRENT_BINARY_DIR}" "${dir}")
    if(rel STREQUAL "")
      set(rel "$<TARGET_FILE_NAME:${ARGV3}>")
    else()
      set(rel "${rel}/$<TARGET_FILE_NAME:${ARGV3}>")
    endif()
  else()
    file(RELATIVE_PATH rel "${CMAKE_CURRENT_BINARY_DIR}" "${ARGV2}")
  endif()
  target_compile_definitions(${target} PRIVATE "${macro}=fixtures::besideTest(\"${rel}\")")
endfunction()
