# The page's service worker, written by src/platform/web/offline.cmake over a folder of stand-in
# files: its cache is named from their content, so a changed file (the notices too) gives a new
# name and the same files the same one; it lists every file of the page, the notices among them.
#
#   cmake -DWRITER=offline.cmake -DTEMPLATE=sw.js.in -DWORK=DIR -P cache_name_test.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(file index.html index.js index.wasm manifest.webmanifest icon-192.png icon-512.png
    THIRD-PARTY-NOTICES THIRD-PARTY-NOTICES.html)
  file(WRITE ${WORK}/${file} "the page's ${file}\n")
endforeach()

# Writes the service worker and gives its cache's name and its list of files.
function(write_worker name_var files_var)
  execute_process(COMMAND ${CMAKE_COMMAND} -DOUT=${WORK} -DTEMPLATE=${TEMPLATE} -P ${WRITER}
                  RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the service worker was not written: ${error}")
  endif()
  file(READ ${WORK}/sw.js worker)
  string(REGEX MATCH "const kCache = '(korvela-[0-9a-f]+)'" found "${worker}")
  if(NOT found)
    message(FATAL_ERROR "sw.js names no cache:\n${worker}")
  endif()
  set(${name_var} ${CMAKE_MATCH_1} PARENT_SCOPE)
  string(REGEX MATCH "const kFiles = \\[([^]]*)\\]" found "${worker}")
  set(${files_var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

write_worker(first files)
set(page_files "'./', 'index.html', 'index.js', 'index.wasm', 'manifest.webmanifest'")
string(APPEND page_files ", 'icon-192.png', 'icon-512.png', 'THIRD-PARTY-NOTICES'")
string(APPEND page_files ", 'THIRD-PARTY-NOTICES.html'")
if(NOT files STREQUAL page_files)
  message(FATAL_ERROR "sw.js keeps ${files}")
endif()
write_worker(again files)
if(NOT again STREQUAL first)
  message(FATAL_ERROR "the same files gave the caches ${first} and ${again}")
endif()

# One byte more in the WebAssembly: a new build, a new cache.
file(APPEND ${WORK}/index.wasm "x")
write_worker(changed files)
if(changed STREQUAL first)
  message(FATAL_ERROR "a changed index.wasm kept the cache ${first}")
endif()

# New notices name a new cache as well.
file(APPEND ${WORK}/THIRD-PARTY-NOTICES "one more notice\n")
write_worker(noticed files)
if(noticed STREQUAL changed)
  message(FATAL_ERROR "changed notices kept the cache ${changed}")
endif()

# A missing file of the page is a failed build, not a worker that cannot install.
file(REMOVE ${WORK}/icon-512.png)
execute_process(COMMAND ${CMAKE_COMMAND} -DOUT=${WORK} -DTEMPLATE=${TEMPLATE} -P ${WRITER}
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
if(result EQUAL 0)
  message(FATAL_ERROR "the service worker was written without icon-512.png")
endif()
message(STATUS "cache names: ${first}, ${changed}, ${noticed}")
