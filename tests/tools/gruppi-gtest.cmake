# Lists a test program's cases and writes one ctest entry per group of them:
# a program started once per group instead of once per case. Run by ctest
# before the tests, each time the program is newer than the list.
#   EXE       the test program
#   OUT       the file of add_test() calls written
#   ALONE     suites (a regex on the suite's name) whose cases each run in a
#             program of their own, named Suite.Case
#   SIZE      the most cases in one group
#   TIMEOUT   each entry's limit, in seconds
#   WORKDIR   each entry's working directory
#   ENV       the entries' environment (a list of NAME=value)
#   LABEL     the entries' label (ctest -L), the program's name
# A group is named Suite when it holds the whole suite, else Suite#k/n; its
# output names each case that failed and each one skipped. A group whose
# every case skipped ends with 77 (the tests' main) and counts as skipped;
# tests/tools/casi-saltati.py counts the skipped cases of a run by program.

execute_process(
  COMMAND "${EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}"
  TIMEOUT 300
  OUTPUT_VARIABLE _out
  ERROR_VARIABLE _err
  RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${_rc}):\n${_out}\n${_err}")
endif()

# Comments after a name (a parameter's value) may hold anything: drop them,
# and the characters that would split or bracket a CMake list.
string(REGEX REPLACE "  #[^\n]*" "" _out "${_out}")
string(REPLACE ";" "" _out "${_out}")
string(REPLACE "[" "" _out "${_out}")
string(REPLACE "]" "" _out "${_out}")
string(REPLACE "\n" ";" _righe "${_out}")

set(_suites)
set(_suite "")
foreach(_riga IN LISTS _righe)
  if(_riga MATCHES "^([^ ]+)\\.$")
    set(_suite "${CMAKE_MATCH_1}")
    string(MAKE_C_IDENTIFIER "${_suite}" _id)
    list(APPEND _suites "${_suite}")
    set(_casi_${_id})
  elseif(_riga MATCHES "^  ([^ ]+)$" AND NOT _suite STREQUAL "")
    list(APPEND _casi_${_id} "${CMAKE_MATCH_1}")
  endif()
endforeach()

# A name in a filter: ':' and '-' would split it, '*' and '?' match more.
function(_nel_filtro nome var)
  string(REGEX REPLACE "[-:*?]" "?" nome "${nome}")
  set(${var} "${nome}" PARENT_SCOPE)
endfunction()

set(_testo "")
set(_entrate 0)
set(_casi 0)
macro(_entrata nome filtro)
  string(APPEND _testo "add_test([==[${nome}]==] [==[${EXE}]==] [==[--gtest_filter=${filtro}]==])\n")
  string(APPEND _testo "set_tests_properties([==[${nome}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
                       " TIMEOUT ${TIMEOUT} ENVIRONMENT [==[${ENV}]==] LABELS [==[${LABEL}]==]"
                       # A filter that matches nothing is a list gone stale, not a pass.
                       " FAIL_REGULAR_EXPRESSION [==[Running 0 tests from]==] SKIP_RETURN_CODE 77)\n")
  math(EXPR _entrate "${_entrate} + 1")
endmacro()

foreach(_suite IN LISTS _suites)
  string(MAKE_C_IDENTIFIER "${_suite}" _id)
  set(_tutti ${_casi_${_id}})
  list(LENGTH _tutti _n)
  math(EXPR _casi "${_casi} + ${_n}")
  _nel_filtro("${_suite}" _fs)
  if(NOT ALONE STREQUAL "" AND _suite MATCHES "${ALONE}")
    foreach(_caso IN LISTS _tutti)
      _nel_filtro("${_caso}" _fc)
      _entrata("${_suite}.${_caso}" "${_fs}.${_fc}")
    endforeach()
  elseif(_n LESS_EQUAL SIZE)
    _entrata("${_suite}" "${_fs}.*")
  else()
    # Groups of nearly equal size, the cases in the program's order.
    math(EXPR _gruppi "(${_n} + ${SIZE} - 1) / ${SIZE}")
    math(EXPR _ultimo "${_gruppi} - 1")
    foreach(_g RANGE ${_ultimo})
      math(EXPR _da "${_g} * ${_n} / ${_gruppi}")
      math(EXPR _a "(${_g} + 1) * ${_n} / ${_gruppi} - 1")
      set(_filtro "")
      foreach(_i RANGE ${_da} ${_a})
        list(GET _tutti ${_i} _caso)
        _nel_filtro("${_caso}" _fc)
        if(NOT _filtro STREQUAL "")
          string(APPEND _filtro ":")
        endif()
        string(APPEND _filtro "${_fs}.${_fc}")
      endforeach()
      math(EXPR _k "${_g} + 1")
      _entrata("${_suite}#${_k}/${_gruppi}" "${_filtro}")
    endforeach()
  endif()
endforeach()

if(_casi EQUAL 0)
  message(FATAL_ERROR "${EXE} lists no test")
endif()
file(WRITE "${OUT}" "# ${_casi} cases in ${_entrate} entries, written from ${EXE} --gtest_list_tests\n${_testo}")
