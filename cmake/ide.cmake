# ide_read_folders(<file>)
# Reads the folders of src/ and what each stands on (src/folders.txt: "folder: below..." a line,
# bottom to top) into IDE_FOLDERS, in order, and IDE_FOLDER_DEPS_<folder>. A folder named before
# it is listed, or twice, stops the configuration.
function(ide_read_folders file)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
  file(STRINGS "${file}" lines)
  set(folders)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*(#|$)")
      continue()
    endif()
    if(NOT line MATCHES "^([a-z_]+):([a-z_ ]*)$")
      message(FATAL_ERROR "${file}: not a line \"folder: below...\": ${line}")
    endif()
    set(folder "${CMAKE_MATCH_1}")
    string(REGEX MATCHALL "[a-z_]+" below "${CMAKE_MATCH_2}")
    if(folder IN_LIST folders)
      message(FATAL_ERROR "${file}: ${folder} is listed twice")
    endif()
    foreach(dep IN LISTS below)
      if(NOT dep IN_LIST folders)
        message(FATAL_ERROR "${file}: ${folder} stands on ${dep}, which is not listed before it")
      endif()
    endforeach()
    list(APPEND folders "${folder}")
    set(IDE_FOLDER_DEPS_${folder} "${below}" PARENT_SCOPE)
  endforeach()
  set(IDE_FOLDERS "${folders}" PARENT_SCOPE)
endfunction()

# ide_library(<target> [DEPS <targets>...] [EXCLUDE <regex>...])
# One static library per folder of src/, linked to the libraries of the folders it stands on
# (src/folders.txt); DEPS names only libraries from outside those folders (a display back-end, a
# package). Sources are every .cpp below the folder except those EXCLUDE matches (the display
# back-ends build their own targets). Every such library is listed in the global property
# IDE_LIBRARIES (the benchmarks link them all).
function(ide_library target)
  cmake_parse_arguments(A "" "" "DEPS;EXCLUDE" ${ARGN})
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}/src" "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT folder IN_LIST IDE_FOLDERS)
    message(FATAL_ERROR "src/${folder} is missing from src/folders.txt")
  endif()
  foreach(dep IN LISTS A_DEPS)
    foreach(other IN LISTS IDE_FOLDERS)
      if(dep STREQUAL "ide_${other}")
        message(FATAL_ERROR "${target}: what ${folder} stands on is written in src/folders.txt, not in DEPS (${dep})")
      endif()
    endforeach()
  endforeach()
  set(below)
  foreach(dep IN LISTS IDE_FOLDER_DEPS_${folder})
    list(APPEND below "ide_${dep}")
  endforeach()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(pattern IN LISTS A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${pattern}")
  endforeach()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC ${below} ${A_DEPS})
  set_property(GLOBAL APPEND PROPERTY IDE_LIBRARIES ${target})
endfunction()

# ide_test_suite(<folder> DEPS <targets>... [ENV <NAME=value>])
# One GoogleTest executable per folder of tests/, test_<folder>, registered with CTest: each test
# on its own (one process each), and the whole suite in one process in a shuffled order
# (test_<folder>_shuffled, in the CTest configuration "shuffled" only: `ctest -C shuffled -L
# shuffled`, which scripts/test runs after the others), so that a test that leans on what another
# left behind fails. GTEST_RANDOM_SEED=n in the environment repeats the order of seed n (a run
# prints its seed). The tests run with the one environment variable given,
# KESH_BACKEND=headless unless said otherwise.
function(ide_test_suite folder)
  cmake_parse_arguments(A "" "ENV" "DEPS" ${ARGN})
  if(NOT A_ENV)
    set(A_ENV KESH_BACKEND=headless)
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  file(GLOB support CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/support/*.cpp")
  add_executable(test_${folder} ${srcs} ${support})
  target_include_directories(test_${folder} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(test_${folder} PRIVATE ${A_DEPS} ide_runtime GTest::gtest GTest::gtest_main)
  target_compile_definitions(test_${folder} PRIVATE
    IDE_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    IDE_FIXTURE_BIN="${PROJECT_BINARY_DIR}/tests/fixtures/bin"
    IDE_BUILD_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(test_${folder} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${A_ENV}")
  add_test(NAME test_${folder}_shuffled COMMAND test_${folder} --gtest_shuffle CONFIGURATIONS shuffled)
  set_tests_properties(test_${folder}_shuffled PROPERTIES ENVIRONMENT "${A_ENV}" LABELS shuffled TIMEOUT 3000)
endfunction()
