# ide_library(<target> [DEPS <targets>...])
# One static library per folder of src/. Sources are every .cpp below the folder except the
# display back-ends, which build their own targets. Every such library is listed in the global
# property IDE_LIBRARIES (the benchmarks link them all).
function(ide_library target)
  cmake_parse_arguments(A "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(pattern IN LISTS A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${pattern}")
  endforeach()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC ${A_DEPS})
  set_property(GLOBAL APPEND PROPERTY IDE_LIBRARIES ${target})
endfunction()

# ide_test_suite(<folder> DEPS <targets>... [ENV <NAME=value>])
# One GoogleTest executable per folder of tests/, test_<folder>, registered with CTest. Its tests
# run with the one environment variable given, KESH_BACKEND=headless unless said otherwise.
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
endfunction()
