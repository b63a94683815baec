# One static library per folder of code. Components register themselves from
# static initialisers, so every project library is linked whole: otherwise the
# linker drops the object files that nothing names and their registrations vanish.

set(GAME_WARNINGS -Wall -Wextra)

# game_library(NAME SOURCES... [DEPS project libs...] [EXTERNAL other targets...])
function(game_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;EXTERNAL" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${GAME_WARNINGS})
  set_property(TARGET ${name} PROPERTY GAME_DEPS ${ARG_DEPS})
  foreach(dep IN LISTS ARG_DEPS)
    target_link_libraries(${name} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
  endforeach()
  if(ARG_EXTERNAL)
    target_link_libraries(${name} PUBLIC ${ARG_EXTERNAL})
  endif()
endfunction()

# Every project library that `lib` pulls in, itself excluded.
function(_game_dependency_closure lib out)
  set(closure "")
  set(pending ${lib})
  while(pending)
    list(POP_FRONT pending current)
    get_property(deps TARGET ${current} PROPERTY GAME_DEPS)
    foreach(dep IN LISTS deps)
      if(NOT dep IN_LIST closure)
        list(APPEND closure ${dep})
        list(APPEND pending ${dep})
      endif()
    endforeach()
  endwhile()
  set(${out} ${closure} PARENT_SCOPE)
endfunction()

# game_link(TARGET project libs...): link an executable against project libraries. A library that
# another listed one pulls in already is dropped: linked whole twice, its symbols would clash.
function(game_link target)
  set(implied "")
  foreach(lib IN LISTS ARGN)
    _game_dependency_closure(${lib} closure)
    list(APPEND implied ${closure})
  endforeach()
  foreach(lib IN LISTS ARGN)
    if(NOT lib IN_LIST implied)
      target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    endif()
  endforeach()
endfunction()

# game_test(NAME SOURCES... LIBS project libs...): one GoogleTest executable per test folder.
function(game_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;EXTERNAL" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${GAME_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  game_link(${name} ${ARG_LIBS})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main ${ARG_EXTERNAL})
  target_compile_definitions(${name} PRIVATE
    GAME_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    GAME_CONTENT_DIR="${GAME_CONTENT_DIR}"
    GAME_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# game_bench(NAME SOURCES... LIBS project libs...)
function(game_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;EXTERNAL" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${GAME_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  game_link(${name} ${ARG_LIBS})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_EXTERNAL})
endfunction()

# game_fuzz_target(NAME LIBS project libs... [EXTERNAL other targets...]): a libFuzzer program made
# of fuzz/NAME.cpp, whose seed inputs are the files of the folder fuzz/NAME/ (and its dictionary
# fuzz/NAME.dict where there is one). Every target is listed in <build>/fuzz/targets.txt for
# scripts/fuzz and built by the target `fuzz_targets`.
function(game_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "LIBS;EXTERNAL" ${ARGN})
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_compile_options(${name} PRIVATE ${GAME_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  game_link(${name} ${ARG_LIBS})
  target_link_libraries(${name} PRIVATE ${ARG_EXTERNAL})
  target_compile_definitions(${name} PRIVATE GAME_CONTENT_DIR="${GAME_CONTENT_DIR}")
  add_dependencies(fuzz_targets ${name})
  set(dictionary "")
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${name}.dict)
    set(dictionary ${CMAKE_CURRENT_SOURCE_DIR}/${name}.dict)
  endif()
  set_property(GLOBAL APPEND_STRING PROPERTY GAME_FUZZ_TARGETS
    "${name}\t$<TARGET_FILE:${name}>\t${CMAKE_CURRENT_SOURCE_DIR}/${name}\t${dictionary}\n")
endfunction()
