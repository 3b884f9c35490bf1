# The program's version for the code, the build tree's copy of the shared data, the install rules
# and the Debian package. Included right after project(): the install rules are added once every
# target of the build is known.

add_compile_definitions(TESSIK_VERSION="${PROJECT_VERSION}")

include(GNUInstallDirs)

set(TESSIK_DATA_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../data)
cmake_path(NORMAL_PATH TESSIK_DATA_SOURCE)

# The build tree is laid out as an installed program is (bin/ beside share/tessik/), so the
# programs in build/bin find their documents as the installed ones do.
file(GLOB_RECURSE tessik_docs CONFIGURE_DEPENDS RELATIVE ${TESSIK_DATA_SOURCE}/doc
     ${TESSIK_DATA_SOURCE}/doc/*)
foreach(doc IN LISTS tessik_docs)
  configure_file(${TESSIK_DATA_SOURCE}/doc/${doc} ${CMAKE_BINARY_DIR}/share/tessik/doc/${doc}
                 COPYONLY)
endforeach()

function(tessik_install_rules)
  set(data ${TESSIK_DATA_SOURCE})
  foreach(program IN ITEMS tessik tessik-gui)
    if(TARGET ${program})
      install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
  endforeach()

  install(FILES ${data}/applications/tessik.desktop ${data}/applications/tessik-run.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${data}/mime/tessik.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
  install(DIRECTORY ${data}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
  install(DIRECTORY ${data}/doc/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tessik/doc)
  # The task lists and maps the program offers from its menus, where they are bundled.
  foreach(folder IN ITEMS TaskMenu Maps)
    if(EXISTS ${data}/${folder})
      install(DIRECTORY ${data}/${folder}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tessik/${folder})
    endif()
  endforeach()
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/samples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tessik/samples)
  install(FILES ${data}/doc/licence.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tessik RENAME copyright)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME tessik)
  set(CPACK_PACKAGE_VENDOR Fenwold)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_CONTACT "Fenwold <tessik@fenwold.invalid>")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch text converter with filter lists")
  set(CPACK_PACKAGE_DESCRIPTION
      "Tessik converts text files in batches: line ends, case, tabs and blanks, search and\nreplace, sorting, character maps and mail and web encodings, chained in filter lists\n(.fll) that run from a window, the file manager or the command line.")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION text)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # tessik reaches the clipboard through xclip, xsel or wl-clipboard; tessik-gui needs none.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
      "xdg-utils, shared-mime-info, desktop-file-utils, xclip | xsel | wl-clipboard")
  set(CPACK_STRIP_FILES ON)
  include(CPack)
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tessik_install_rules)
