# The page's zip, packed from its folder. Run with cmake -P: SITE is the folder, STAGE a folder to
# pack from (made anew), ZIP the zip, EPOCH the source's time, ZIP_PROGRAM zip. The same folder
# makes the same zip, wherever and whenever it is built: the entries are named one by one in the
# page's order from a copy of the folder, their modes are fixed, every one is dated at the
# source's time (a zip keeps local times: in UTC), and zip -X stores no owners and no times of
# access or change.
include(${CMAKE_CURRENT_LIST_DIR}/offline.cmake)

# The program's two files, named by their content: one of each.
set(program "")
foreach(kind js wasm)
  file(GLOB found RELATIVE ${SITE} ${SITE}/index.*.${kind})
  list(LENGTH found count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "the page's folder holds ${count} index.*.${kind}: ${found}")
  endif()
  list(APPEND program ${found})
endforeach()
set(entries index.html ${program} ${KORVELA_PAGE_FILES} sw.js)

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
set(staged "")
foreach(entry IN LISTS entries)
  file(COPY_FILE ${SITE}/${entry} ${STAGE}/${entry})
  file(CHMOD ${STAGE}/${entry} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  list(APPEND staged ${STAGE}/${entry})
endforeach()
execute_process(COMMAND touch -d @${EPOCH} ${staged} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP_PROGRAM} -X -q ${ZIP} ${entries}
                WORKING_DIRECTORY ${STAGE} COMMAND_ERROR_IS_FATAL ANY)
