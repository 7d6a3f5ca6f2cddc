# The page's folder and service worker, written by src/platform/web/offline.cmake from a stand-in
# program (index.html, index.js and index.wasm as linked) and stand-in files beside it: the
# program's files are named by their content, index.html and the JavaScript naming them so, and
# those of an earlier build go; the cache is named from the files' content, so a changed file (the
# notices too) gives a new name and the same files the same one; the worker lists every file of
# the page, each with the SHA-256 of its content.
#
#   cmake -DWRITER=offline.cmake -DTEMPLATE=sw.js.in -DWORK=DIR -P cache_name_test.cmake
cmake_policy(SET CMP0057 NEW)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/linked ${WORK}/site)
set(linked ${WORK}/linked)
set(site ${WORK}/site)
file(WRITE ${linked}/index.html "<script async src=\"index.js\"></script>\n")
file(WRITE ${linked}/index.js "var wasmBinaryFile;wasmBinaryFile=\"index.wasm\";\n")
file(WRITE ${linked}/index.wasm "the page's index.wasm\n")
set(beside manifest.webmanifest icon-192.png icon-512.png THIRD-PARTY-NOTICES
  THIRD-PARTY-NOTICES.html)
foreach(file IN LISTS beside)
  file(WRITE ${site}/${file} "the page's ${file}\n")
endforeach()

# Writes the folder and gives the cache's name, its list of files and the folder's files.
function(write_page name_var files_var held_var)
  execute_process(COMMAND ${CMAKE_COMMAND} -DLINKED=${linked} -DOUT=${site}
                  -DTEMPLATE=${TEMPLATE} -P ${WRITER} RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the page was not written: ${error}")
  endif()
  file(READ ${site}/sw.js worker)
  string(REGEX MATCH "const kBuild = '(korvela-[0-9a-f]+)'" found "${worker}")
  if(NOT found)
    message(FATAL_ERROR "sw.js names no cache:\n${worker}")
  endif()
  set(${name_var} ${CMAKE_MATCH_1} PARENT_SCOPE)
  string(REGEX MATCH "const kFiles = {([^}]*)}" found "${worker}")
  set(${files_var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  file(GLOB held RELATIVE ${site} ${site}/*)
  list(SORT held)
  set(${held_var} "${held}" PARENT_SCOPE)
endfunction()

# The names the program's files must have: the start of the SHA-256 of what they hold.
string(SHA256 hash "the page's index.wasm\n")
string(SUBSTRING ${hash} 0 16 hash)
set(wasm index.${hash}.wasm)
set(script "var wasmBinaryFile;wasmBinaryFile=\"${wasm}\";\n")
string(SHA256 hash "${script}")
string(SUBSTRING ${hash} 0 16 hash)
set(js index.${hash}.js)

write_page(first files held)
file(READ ${site}/${js} written)
file(READ ${site}/index.html page)
if(NOT written STREQUAL script OR NOT page STREQUAL "<script async src=\"${js}\"></script>\n")
  message(FATAL_ERROR "the page loads ${page} and the script ${written}")
endif()
# The worker's list: each file, in the page's order, with the SHA-256 of its content, as the
# worker's code indents it.
set(page_files "\n")
set(separator "")
foreach(file index.html ${js} ${wasm} ${beside})
  file(SHA256 ${site}/${file} hash)
  string(APPEND page_files "${separator}    '${file}': '${hash}'")
  set(separator ",\n")
endforeach()
string(APPEND page_files "\n  ")
if(NOT files STREQUAL page_files)
  message(FATAL_ERROR "sw.js keeps {${files}}, not {${page_files}}")
endif()
set(want ${beside} index.html ${js} ${wasm} sw.js)
list(SORT want)
if(NOT held STREQUAL want)
  message(FATAL_ERROR "the folder holds ${held}, not ${want}")
endif()
write_page(again files held)
if(NOT again STREQUAL first)
  message(FATAL_ERROR "the same files gave the caches ${first} and ${again}")
endif()

# One byte more in the WebAssembly: a new build, new names for both program files (the script
# names the WebAssembly), the earlier ones gone, a new cache.
file(APPEND ${linked}/index.wasm "x")
write_page(changed files held)
if(changed STREQUAL first)
  message(FATAL_ERROR "a changed index.wasm kept the cache ${first}")
endif()
list(LENGTH held count)
if(NOT count EQUAL 9 OR ${js} IN_LIST held OR ${wasm} IN_LIST held)
  message(FATAL_ERROR "after a changed index.wasm the folder holds ${held}")
endif()

# New notices name a new cache as well.
file(APPEND ${site}/THIRD-PARTY-NOTICES "one more notice\n")
write_page(noticed files held)
if(noticed STREQUAL changed)
  message(FATAL_ERROR "changed notices kept the cache ${changed}")
endif()

# A changed worker over the same files has a cache of its own: a worker that fails to install
# never throws away the cache of the one in charge.
file(READ ${TEMPLATE} template)
file(WRITE ${WORK}/changed-sw.js.in "${template}// one line more\n")
set(kept_template ${TEMPLATE})
set(TEMPLATE ${WORK}/changed-sw.js.in)
write_page(rewritten files held)
set(TEMPLATE ${kept_template})
if(rewritten STREQUAL noticed)
  message(FATAL_ERROR "a changed service worker kept the cache ${noticed}")
endif()

# A missing file of the page, or a script that does not name its WebAssembly, is a failed build,
# not a worker that cannot install.
foreach(damage icon script)
  if(damage STREQUAL icon)
    file(RENAME ${site}/icon-512.png ${WORK}/icon-512.png)
  else()
    file(RENAME ${WORK}/icon-512.png ${site}/icon-512.png)
    file(WRITE ${linked}/index.js "var wasmBinaryFile;\n")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DLINKED=${linked} -DOUT=${site}
                  -DTEMPLATE=${TEMPLATE} -P ${WRITER}
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  if(result EQUAL 0)
    message(FATAL_ERROR "the page was written with its ${damage} damaged")
  endif()
endforeach()
message(STATUS "cache names: ${first}, ${changed}, ${noticed}")
