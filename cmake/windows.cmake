# The Windows program, included where the korvela target is declared: a windowed program (no
# console of its own) linked statically, so that it needs only Windows' own DLLs, with the castle
# icon and the project's version as resources, and a zip of it with the README, the licence and
# the notices.

set_target_properties(korvela PROPERTIES
  WIN32_EXECUTABLE ON
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# The program's own main is its entry (SdlVideo tells SDL so): SDL's headers must not rename it
# for SDL's entry wrapper, as they otherwise do on Windows.
target_compile_definitions(korvela PRIVATE SDL_MAIN_HANDLED)
target_link_options(korvela PRIVATE -static -static-libgcc -static-libstdc++
  $<$<NOT:$<CONFIG:Debug,RelWithDebInfo>>:-s>)
# The linker writes the time into the program's header: that of the source, SOURCE_DATE_EPOCH,
# which it reads from its environment.
set_target_properties(korvela PROPERTIES CXX_LINKER_LAUNCHER
  "${CMAKE_COMMAND};-E;env;SOURCE_DATE_EPOCH=${KORVELA_SOURCE_DATE_EPOCH}")

# The icon is drawn by the castle artwork on the machine that builds: a cross-build is given the
# icon tool built for that machine.
if(CMAKE_CROSSCOMPILING)
  set(KORVELA_ICON_TOOL "" CACHE FILEPATH
    "korvela_make_icon built for the build machine (tools/build_windows.sh builds it)")
  if(NOT KORVELA_ICON_TOOL)
    message(FATAL_ERROR "A cross-build for Windows needs KORVELA_ICON_TOOL")
  endif()
  set(korvela_icon_command ${KORVELA_ICON_TOOL})
  set(korvela_icon_depends ${KORVELA_ICON_TOOL})
else()
  set(korvela_icon_command korvela_make_icon)
  set(korvela_icon_depends korvela_make_icon)
endif()
set(KORVELA_ICO ${CMAKE_CURRENT_BINARY_DIR}/korvela.ico)
add_custom_command(OUTPUT ${KORVELA_ICO}
  COMMAND ${korvela_icon_command} ${KORVELA_ICO}
  DEPENDS ${korvela_icon_depends}
  COMMENT "Drawing the castle icon for Windows")

# The resource script's version has four numbers.
set(KORVELA_RC_VERSION ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR})
foreach(part PATCH TWEAK)
  if("${PROJECT_VERSION_${part}}" STREQUAL "")
    string(APPEND KORVELA_RC_VERSION ",0")
  else()
    string(APPEND KORVELA_RC_VERSION ",${PROJECT_VERSION_${part}}")
  endif()
endforeach()
set(KORVELA_MANIFEST ${PROJECT_SOURCE_DIR}/src/platform/windows/korvela.manifest)
configure_file(${PROJECT_SOURCE_DIR}/src/platform/windows/korvela.rc.in
  ${CMAKE_CURRENT_BINARY_DIR}/korvela.rc @ONLY)
target_sources(korvela PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/korvela.rc)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/korvela.rc PROPERTIES
  OBJECT_DEPENDS "${KORVELA_ICO};${KORVELA_MANIFEST}")

# The zip a Windows player unpacks: one folder with the program, the README, the licence and the
# notices of what the program holds from others (the font, SDL 2, mingw-w64's runtime).
set(KORVELA_ZIP_NAME korvela-${PROJECT_VERSION}-windows)
set(korvela_zip_files ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES)
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
  list(APPEND korvela_zip_files ${PROJECT_SOURCE_DIR}/LICENSE)
endif()
set(korvela_zip_stage ${CMAKE_BINARY_DIR}/${KORVELA_ZIP_NAME})
# The same source makes the same zip, wherever and whenever it is built: the entries are named one
# by one in this order, their modes are fixed, every one is dated at the source's time (a zip
# keeps local times: in UTC), and zip -X stores no owners and no times of access or change.
find_program(KORVELA_ZIP_PROGRAM zip REQUIRED)
set(korvela_zip_entries ${KORVELA_ZIP_NAME}/ ${KORVELA_ZIP_NAME}/$<TARGET_FILE_NAME:korvela>)
foreach(file IN LISTS korvela_zip_files)
  get_filename_component(name ${file} NAME)
  list(APPEND korvela_zip_entries ${KORVELA_ZIP_NAME}/${name})
endforeach()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${KORVELA_ZIP_NAME}.zip
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${korvela_zip_stage}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${korvela_zip_stage}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:korvela> ${korvela_zip_files} ${korvela_zip_stage}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${KORVELA_ZIP_NAME}.zip
  COMMAND chmod u=rwX,go=rX ${korvela_zip_entries}
  COMMAND touch -d @${KORVELA_SOURCE_DATE_EPOCH} ${korvela_zip_entries}
  COMMAND ${CMAKE_COMMAND} -E env TZ=UTC
    ${KORVELA_ZIP_PROGRAM} -X -q ${KORVELA_ZIP_NAME}.zip ${korvela_zip_entries}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS korvela ${korvela_zip_files}
  COMMENT "Packing ${KORVELA_ZIP_NAME}.zip"
  VERBATIM)
add_custom_target(korvela_zip ALL DEPENDS ${CMAKE_BINARY_DIR}/${KORVELA_ZIP_NAME}.zip)
