# cmake -DCASE=<case> -DEXPECT=<text or empty> -DBINARY=<folder> -P check.cmake
# Configures the fixture tree for one case; passes when configure succeeds and
# EXPECT is empty, or when it fails with EXPECT in its output.
file(REMOVE_RECURSE ${BINARY})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR} -B ${BINARY} -DFIXTURE_CASE=${CASE}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX REPLACE "[ \t\r\n]+" " " text "${out} ${err}")
if(EXPECT STREQUAL "")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "case ${CASE}: configure failed: ${text}")
  endif()
elseif(result EQUAL 0)
  message(FATAL_ERROR "case ${CASE}: configure passed, expected \"${EXPECT}\"")
else()
  string(FIND "${text}" "${EXPECT}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "case ${CASE}: expected \"${EXPECT}\" in: ${text}")
  endif()
endif()
