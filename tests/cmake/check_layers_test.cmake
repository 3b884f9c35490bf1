# Runs the include check over a small tree of two layers and expects it to refuse exactly the
# includes that cross the layers: from a folder not reached, through a relative path, and Qt
# headers in every spelling where the layer has no Qt. CHECK names the check, WORK a folder to
# build the tree in.
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/low/reaches_up.h "#include \"high/b.h\"\n")
file(WRITE ${WORK}/low/relative.cpp "#include \"../high/b.h\"\n#include \"low/../high/b.h\"\n")
file(WRITE ${WORK}/low/qt.cpp "#include <qglobal.h>\n#include <QtCore/QString>\n#include <QString>\n")
file(WRITE ${WORK}/low/fine.cpp "#include \"low/reaches_up.h\"\n#include <queue>\n#include <string>\n")
file(WRITE ${WORK}/high/fine.cpp "#include \"low/qt.h\"\n#include <QString>\n#include <qglobal.h>\n")
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK} "-DCHECKED=low:low:OFF|high:high,low:ON" -P
          ${CHECK}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
string(REGEX REPLACE "[ \t\r\n]+" " " output "${output}")

set(failures "")
if(result EQUAL 0)
  list(APPEND failures "the check passed a tree with crossing includes")
endif()
foreach(
  expected IN
  ITEMS "low/reaches_up.h: #include \"high/b.h\" (low does not reach high)"
        "low/relative.cpp: #include \"../high/b.h\" (a relative path"
        "low/relative.cpp: #include \"low/../high/b.h\" (a relative path"
        "low/qt.cpp: #include <qglobal.h> (low does not link Qt)"
        "low/qt.cpp: #include <QtCore/QString> (low does not link Qt)"
        "low/qt.cpp: #include <QString> (low does not link Qt)")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    list(APPEND failures "not refused: ${expected}")
  endif()
endforeach()
foreach(unexpected IN ITEMS "fine.cpp" "<queue>")
  string(FIND "${output}" "${unexpected}" at)
  if(NOT at EQUAL -1)
    list(APPEND failures "refused, though allowed: ${unexpected}")
  endif()
endforeach()
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}\nThe check said: ${output}")
endif()
