# The page's files, and the writer of the page's folder from the linked program. Included (by the
# page's build, by the zip's packer), it names the files beside the program; run with cmake -P it
# takes the program as linked in LINKED (index.html, index.js, index.wasm) into OUT, the page's
# folder, and writes the service worker there from TEMPLATE. The program's JavaScript and
# WebAssembly are named by their content (index.HASH.js, index.HASH.wasm, the JavaScript's hash
# covering the WebAssembly's name), and index.html names them so: an index.js of one build can
# never meet the index.wasm of another, whatever a browser's caches, or a server in the middle of
# a copy, hold under a name. The service worker lists each file with the SHA-256 of its content,
# and names its cache from the files and the template. Run at every build, after the page is
# linked; a file changes only when its content does.
set(KORVELA_PAGE_FILES manifest.webmanifest icon-192.png icon-512.png THIRD-PARTY-NOTICES
  THIRD-PARTY-NOTICES.html)
if(NOT CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  return()
endif()

foreach(file index.html index.js index.wasm)
  if(NOT EXISTS ${LINKED}/${file})
    message(FATAL_ERROR "the page's ${file} is missing from ${LINKED}")
  endif()
endforeach()

# `text` with the one `name` in it (quoted, as the linker writes it) replaced by `renamed`.
function(rename_once var text name renamed)
  foreach(quote "\"" "'")
    string(FIND "${text}" "${quote}${name}${quote}" first)
    string(FIND "${text}" "${quote}${name}${quote}" last REVERSE)
    if(NOT first EQUAL -1)
      if(NOT first EQUAL last)
        message(FATAL_ERROR "the page names ${name} more than once")
      endif()
      string(REPLACE "${quote}${name}${quote}" "${quote}${renamed}${quote}" text "${text}")
      set(${var} "${text}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "the page does not name ${name}")
endfunction()

# Writes `content` into `file`, leaving a file that holds it already (and its date) alone.
function(write_changed file content)
  if(EXISTS ${file})
    file(READ ${file} held)
    if(held STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE ${file} "${content}")
endfunction()

file(MAKE_DIRECTORY ${OUT})
file(SHA256 ${LINKED}/index.wasm hash)
string(SUBSTRING ${hash} 0 16 hash)
set(wasm index.${hash}.wasm)
file(COPY_FILE ${LINKED}/index.wasm ${OUT}/${wasm} ONLY_IF_DIFFERENT)
file(READ ${LINKED}/index.js script)
rename_once(script "${script}" index.wasm ${wasm})
string(SHA256 hash "${script}")
string(SUBSTRING ${hash} 0 16 hash)
set(js index.${hash}.js)
write_changed(${OUT}/${js} "${script}")
file(READ ${LINKED}/index.html page)
rename_once(page "${page}" index.js ${js})
write_changed(${OUT}/index.html "${page}")
# The folder holds one build: the program's files of earlier builds go (named by their content,
# or, from before that, plainly).
file(GLOB earlier ${OUT}/index.*.js ${OUT}/index.*.wasm ${OUT}/index.js ${OUT}/index.wasm)
list(REMOVE_ITEM earlier ${OUT}/${js} ${OUT}/${wasm})
if(earlier)
  file(REMOVE ${earlier})
endif()

file(READ ${TEMPLATE} content)
set(listed "")
foreach(file IN ITEMS index.html ${js} ${wasm} LISTS KORVELA_PAGE_FILES)
  if(NOT EXISTS ${OUT}/${file})
    message(FATAL_ERROR "the page's ${file} is missing from ${OUT}")
  endif()
  file(SHA256 ${OUT}/${file} hash)
  string(APPEND content "${file} ${hash}\n")
  if(listed)
    string(APPEND listed ",\n")
  endif()
  string(APPEND listed "    '${file}': '${hash}'")
endforeach()
# A new service worker of the same files has a cache of its own too: one never takes another's.
string(SHA256 KORVELA_CONTENT "${content}")
string(SUBSTRING ${KORVELA_CONTENT} 0 16 KORVELA_CONTENT)
set(KORVELA_FILES "${listed}")
configure_file(${TEMPLATE} ${OUT}/sw.js @ONLY)
