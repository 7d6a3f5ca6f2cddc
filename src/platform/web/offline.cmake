# The page's files, and the writer of its service worker. Included by the page's build, it names
# the files; run with cmake -P it writes the service worker into OUT (the page's folder) from
# TEMPLATE: each file with the SHA-256 of its content, and the cache's name from the files and
# the template. Run at every build, after the page is linked; the service worker changes only when
# a file of the page does.
set(KORVELA_PAGE_FILES index.html index.js index.wasm manifest.webmanifest icon-192.png
  icon-512.png THIRD-PARTY-NOTICES THIRD-PARTY-NOTICES.html)
if(NOT CMAKE_SCRIPT_MODE_FILE)
  return()
endif()

file(READ ${TEMPLATE} content)
set(listed "")
foreach(file IN LISTS KORVELA_PAGE_FILES)
  if(NOT EXISTS ${OUT}/${file})
    message(FATAL_ERROR "the page's ${file} is missing from ${OUT}")
  endif()
  file(SHA256 ${OUT}/${file} hash)
  string(APPEND content "${file} ${hash}\n")
  if(listed)
    string(APPEND listed ",\n")
  endif()
  string(APPEND listed "  '${file}': '${hash}'")
endforeach()
# A new service worker of the same files has a cache of its own too: one never takes another's.
string(SHA256 KORVELA_CONTENT "${content}")
string(SUBSTRING ${KORVELA_CONTENT} 0 16 KORVELA_CONTENT)
set(KORVELA_FILES "${listed}")
configure_file(${TEMPLATE} ${OUT}/sw.js @ONLY)
