# Shared settings for every target of the project's own code.
if(VANTLE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VANTLE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VANTLE_FUZZ needs clang (CXX=clang++)")
  endif()
  # Undefined behaviour stops the run like a crash, so that libFuzzer keeps the input.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()

find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(RE2 REQUIRED IMPORTED_TARGET re2)

# The runtime's own Node-API headers, next to the node binary that runs the tests.
execute_process(COMMAND node -p "require('path').resolve(process.execPath, '../../include/node')"
                OUTPUT_VARIABLE NODE_INCLUDE_GUESS OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
find_path(NODE_API_INCLUDE_DIR node_api.h PATHS ${NODE_INCLUDE_GUESS} /usr/include/node /usr/local/include/node REQUIRED)

# Warnings are errors on our own code; third-party headers are included as SYSTEM. The fuzz build uses
# clang, whose extra warnings are shown there without stopping it: gcc's build is the one that gates.
function(vantle_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(NOT VANTLE_FUZZ)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A library made of every .cpp in the calling folder; each lib/ folder is one such library.
function(vantle_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  vantle_target_options(${name})
endfunction()

# One GoogleTest executable per test folder, made of every .cpp in it, run by ctest.
function(vantle_test_folder name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
  vantle_target_options(${name})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
endfunction()

# The addon exports nothing but its Node-API entry (marked for export by node_api.h), so calls between
# its own functions bind directly instead of through the procedure linkage table.
add_compile_options(-fvisibility=hidden $<$<COMPILE_LANGUAGE:CXX>:-fvisibility-inlines-hidden>)
