cmake_minimum_required(VERSION 3.20)
# Turns the preprocessed export list of a pricing library (IN: names separated by white
# space) into the list the export check reads (NAMES: one name a line) and the linker's
# version script (MAP), which exports those names and keeps every other symbol local.
# Run by qv_pricing_library at build time.
file(READ "${IN}" text)
string(REGEX MATCHALL "[^ \t\r\n]+" names "${text}")
if(NOT names)
  message(FATAL_ERROR "${IN}: the export list is empty")
endif()
set(seen "")
foreach(n IN LISTS names)
  if(NOT n MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "${IN}: '${n}' is not a C name; does the list macro expand as expected?")
  endif()
  if(n IN_LIST seen)
    message(FATAL_ERROR "${IN}: '${n}' is listed twice")
  endif()
  list(APPEND seen ${n})
endforeach()
list(JOIN names "\n" lines)
file(WRITE "${NAMES}" "${lines}\n")
list(JOIN names ";\n    " entries)
file(WRITE "${MAP}" "{\n  global:\n    ${entries};\n  local:\n    *;\n};\n")
