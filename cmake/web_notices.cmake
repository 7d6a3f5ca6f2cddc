# The page's notices: THIRD-PARTY-NOTICES beside index.html, and THIRD-PARTY-NOTICES.html, the same
# text as a page that declares its encoding (a plain text file served with no charset shows its
# accented names wrongly), which the link under the canvas opens. Included by the page's build;
# run with cmake -P it writes the two files.
if(CMAKE_SCRIPT_MODE_FILE)
  file(READ ${NOTICES} text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  configure_file(${NOTICES} ${OUT_DIR}/THIRD-PARTY-NOTICES COPYONLY)
  file(WRITE ${OUT_DIR}/THIRD-PARTY-NOTICES.html
    "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>Destiny of Korvela: third-party notices</title>\n"
    "<style>body { margin: 1em; background: #000; color: #aaa; }\n"
    "  pre { font: 14px monospace; white-space: pre-wrap; }</style>\n"
    "</head>\n<body>\n<pre>${text}</pre>\n</body>\n</html>\n")
  return()
endif()

set(korvela_notices ${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES)
add_custom_command(
  OUTPUT ${KORVELA_SITE}/THIRD-PARTY-NOTICES ${KORVELA_SITE}/THIRD-PARTY-NOTICES.html
  COMMAND ${CMAKE_COMMAND} -DNOTICES=${korvela_notices} -DOUT_DIR=${KORVELA_SITE}
    -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS ${korvela_notices} ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Writing the page's notices")
add_custom_target(korvela_web_notices ALL
  DEPENDS ${KORVELA_SITE}/THIRD-PARTY-NOTICES ${KORVELA_SITE}/THIRD-PARTY-NOTICES.html)
