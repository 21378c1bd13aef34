# A list that must stay in one order (rows tied to an index elsewhere) is checked when it
# compiles. This script shows that a moved row is refused: it compiles TARGET_SOURCE for
# syntax only, once as it stands (it must compile) and once with two of the rows of LIST_FILE
# swapped (it must fail, and for the reason named).
#
#   cmake -DCOMPILER=... -DTARGET_SOURCE=<the unit compiled> -DLIST_FILE=<the file holding the rows>
#         -DLIST_INCLUDE=<the path LIST_FILE is included by, when it is a header>
#         -DROW_OPENER=<text that opens every row> [-DROW_CLOSER=<text that ends every row>]
#         -DFIRST=<opening of one row> -DSECOND=<of a later one>
#         "-DINCLUDES=a;b" "-DDEFINITIONS=X=1;Y" -DREFUSAL=<regex of the compiler's message>
#         -DWORK=<scratch folder> -P ExpectMovedRowRefused.cmake
#
# A row runs from its opening through ROW_CLOSER when one is given, else to the next
# ROW_OPENER (or the end of the file): swapping two such spans swaps the rows, whatever
# lines they cover. Either opening missing is a fault of
# the test, not a pass.
foreach(required COMPILER TARGET_SOURCE LIST_FILE ROW_OPENER FIRST SECOND REFUSAL WORK)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "ExpectMovedRowRefused: ${required} is required")
  endif()
endforeach()

# One row: its start, and the start of what follows it.
function(find_row text opening outStart outEnd)
  string(FIND "${text}" "${opening}" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "no row opens with '${opening}' in ${LIST_FILE}")
  endif()
  string(LENGTH "${ROW_OPENER}" openerLength)
  math(EXPR searchFrom "${start} + ${openerLength}")
  string(SUBSTRING "${text}" ${searchFrom} -1 rest)
  if(DEFINED ROW_CLOSER AND NOT ROW_CLOSER STREQUAL "")
    string(FIND "${rest}" "${ROW_CLOSER}" next)
    if(next EQUAL -1)
      message(FATAL_ERROR "the row opening with '${opening}' in ${LIST_FILE} has no '${ROW_CLOSER}'")
    endif()
    string(LENGTH "${ROW_CLOSER}" closerLength)
    math(EXPR end "${searchFrom} + ${next} + ${closerLength}")
  else()
    string(FIND "${rest}" "${ROW_OPENER}" next)
    if(next EQUAL -1)
      string(LENGTH "${text}" end)
    else()
      math(EXPR end "${searchFrom} + ${next}")
    endif()
  endif()
  set(${outStart} ${start} PARENT_SCOPE)
  set(${outEnd} ${end} PARENT_SCOPE)
endfunction()

file(READ "${LIST_FILE}" text)
find_row("${text}" "${FIRST}" a0 a1)
find_row("${text}" "${SECOND}" b0 b1)
if(NOT a1 LESS_EQUAL b0)
  message(FATAL_ERROR "'${FIRST}' must open a row before '${SECOND}' in ${LIST_FILE}")
endif()
math(EXPR aLength "${a1} - ${a0}")
math(EXPR betweenLength "${b0} - ${a1}")
math(EXPR bLength "${b1} - ${b0}")
string(SUBSTRING "${text}" 0 ${a0} before)
string(SUBSTRING "${text}" ${a0} ${aLength} rowA)
string(SUBSTRING "${text}" ${a1} ${betweenLength} between)
string(SUBSTRING "${text}" ${b0} ${bLength} rowB)
string(SUBSTRING "${text}" ${b1} -1 after)
# A row that ends the list has no separator of its own after it: keep each row's trailing
# layout (a continued macro line, a comma) where it was.
string(REGEX MATCH "[ \t\\\\,\r\n]*$" tailA "${rowA}")
string(REGEX MATCH "[ \t\\\\,\r\n]*$" tailB "${rowB}")
string(LENGTH "${rowA}" lengthA)
string(LENGTH "${tailA}" lengthTailA)
string(LENGTH "${rowB}" lengthB)
string(LENGTH "${tailB}" lengthTailB)
math(EXPR coreA "${lengthA} - ${lengthTailA}")
math(EXPR coreB "${lengthB} - ${lengthTailB}")
string(SUBSTRING "${rowA}" 0 ${coreA} rowA)
string(SUBSTRING "${rowB}" 0 ${coreB} rowB)
set(swapped "${before}${rowB}${tailA}${between}${rowA}${tailB}${after}")

# The swapped copy stands in for the list file: a header by the path it is included by,
# found before the real one; a unit in place of the unit.
file(REMOVE_RECURSE "${WORK}")
if(DEFINED LIST_INCLUDE AND NOT LIST_INCLUDE STREQUAL "")
  file(WRITE "${WORK}/${LIST_INCLUDE}" "${swapped}")
  set(swappedSource "${TARGET_SOURCE}")
  set(swappedIncludes "-I${WORK}")
else()
  get_filename_component(name "${LIST_FILE}" NAME)
  file(WRITE "${WORK}/${name}" "${swapped}")
  set(swappedSource "${WORK}/${name}")
  set(swappedIncludes "")
endif()

# The unit's own folder first, as its quoted includes are found from there.
get_filename_component(sourceDir "${TARGET_SOURCE}" DIRECTORY)
set(args -std=c++17 -fsyntax-only -I${sourceDir})
foreach(dir ${INCLUDES})
  list(APPEND args -I${dir})
endforeach()
foreach(definition ${DEFINITIONS})
  list(APPEND args -D${definition})
endforeach()

execute_process(COMMAND ${COMPILER} ${args} ${TARGET_SOURCE} RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TARGET_SOURCE} should compile as it stands:\n${errors}")
endif()
execute_process(COMMAND ${COMPILER} ${swappedIncludes} ${args} ${swappedSource}
  RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
if(result EQUAL 0)
  message(FATAL_ERROR
    "with the rows '${FIRST}' and '${SECOND}' of ${LIST_FILE} swapped, ${TARGET_SOURCE} still compiled")
endif()
if(NOT errors MATCHES "${REFUSAL}")
  message(FATAL_ERROR "the swapped rows were refused for another reason than '${REFUSAL}':\n${errors}")
endif()
