# The page's service worker, written by src/platform/web/offline.cmake over a folder of stand-in
# files: its cache is named from their content, so a changed file (the notices too) gives a new
# name and the same files the same one; it lists every file of the page, the notices among them,
# each with the SHA-256 of its content.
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
  string(REGEX MATCH "const kBuild = '(korvela-[0-9a-f]+)'" found "${worker}")
  if(NOT found)
    message(FATAL_ERROR "sw.js names no cache:\n${worker}")
  endif()
  set(${name_var} ${CMAKE_MATCH_1} PARENT_SCOPE)
  string(REGEX MATCH "const kFiles = {([^}]*)}" found "${worker}")
  set(${files_var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# The worker's list: each file, in the page's order, with the SHA-256 of its stand-in content.
write_worker(first files)
set(page_files "\n")
set(separator "")
foreach(file index.html index.js index.wasm manifest.webmanifest icon-192.png icon-512.png
    THIRD-PARTY-NOTICES THIRD-PARTY-NOTICES.html)
  string(SHA256 hash "the page's ${file}\n")
  string(APPEND page_files "${separator}  '${file}': '${hash}'")
  set(separator ",\n")
endforeach()
string(APPEND page_files "\n")
if(NOT files STREQUAL page_files)
  message(FATAL_ERROR "sw.js keeps {${files}}, not {${page_files}}")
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

# A changed worker over the same files has a cache of its own: a worker that fails to install
# never throws away the cache of the one in charge.
file(READ ${TEMPLATE} template)
file(WRITE ${WORK}/changed-sw.js.in "${template}// one line more\n")
set(kept_template ${TEMPLATE})
set(TEMPLATE ${WORK}/changed-sw.js.in)
write_worker(rewritten files)
set(TEMPLATE ${kept_template})
if(rewritten STREQUAL noticed)
  message(FATAL_ERROR "a changed service worker kept the cache ${noticed}")
endif()

# A missing file of the page is a failed build, not a worker that cannot install.
file(REMOVE ${WORK}/icon-512.png)
execute_process(COMMAND ${CMAKE_COMMAND} -DOUT=${WORK} -DTEMPLATE=${TEMPLATE} -P ${WRITER}
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
if(result EQUAL 0)
  message(FATAL_ERROR "the service worker was written without icon-512.png")
endif()
message(STATUS "cache names: ${first}, ${changed}, ${noticed}")
