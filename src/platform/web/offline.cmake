# Writes the page's service worker into OUT (the page's folder) from TEMPLATE: the list of the
# page's files to keep, and the cache's name from their content. Run at every build, after the
# page is linked; the service worker changes only when a file of the page does.
set(files index.html index.js index.wasm manifest.webmanifest icon-192.png icon-512.png
  THIRD-PARTY-NOTICES THIRD-PARTY-NOTICES.html)

set(content "")
set(listed "'./'")
foreach(file IN LISTS files)
  if(NOT EXISTS ${OUT}/${file})
    message(FATAL_ERROR "the page's ${file} is missing from ${OUT}")
  endif()
  file(SHA256 ${OUT}/${file} hash)
  string(APPEND content "${file} ${hash}\n")
  string(APPEND listed ", '${file}'")
endforeach()
string(SHA256 KORVELA_CONTENT "${content}")
string(SUBSTRING ${KORVELA_CONTENT} 0 16 KORVELA_CONTENT)
set(KORVELA_FILES ${listed})
configure_file(${TEMPLATE} ${OUT}/sw.js @ONLY)
