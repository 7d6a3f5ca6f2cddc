# The one time stamp of everything the build makes, so that two builds of the same source give the
# same bytes: SOURCE_DATE_EPOCH where it is set when configuring, otherwise the time of the last
# commit (tools/source_date_epoch.sh). The package (CPack), the Windows program's header and its
# zip carry it.
execute_process(COMMAND sh ${PROJECT_SOURCE_DIR}/tools/source_date_epoch.sh
  OUTPUT_VARIABLE KORVELA_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
if(NOT KORVELA_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: ${KORVELA_SOURCE_DATE_EPOCH}")
endif()
# string(TIMESTAMP) gives this time from here on, as CMake takes it from the environment.
set(ENV{SOURCE_DATE_EPOCH} ${KORVELA_SOURCE_DATE_EPOCH})
string(TIMESTAMP KORVELA_SOURCE_DATE "%Y-%m-%d %H:%M:%S UTC" UTC)
