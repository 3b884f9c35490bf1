# The program's version for the code, the build tree's copy of the shared data, the install rules
# and the Debian package. Included right after project(): the install rules are added once every
# target of the build is known.

add_compile_definitions(TESSIK_VERSION="${PROJECT_VERSION}")

include(GNUInstallDirs)

set(TESSIK_DATA_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../data)
cmake_path(NORMAL_PATH TESSIK_DATA_SOURCE)

# The build tree is laid out as an installed program is (bin/ beside share/tessik/), so the
# programs in build/bin find their documents as the installed ones do.
# The manual is written by tessik-docs (below), which adds the reference to it.
file(GLOB_RECURSE tessik_docs CONFIGURE_DEPENDS RELATIVE ${TESSIK_DATA_SOURCE}/doc
     ${TESSIK_DATA_SOURCE}/doc/*)
list(REMOVE_ITEM tessik_docs manual.html)
foreach(doc IN LISTS tessik_docs)
  configure_file(${TESSIK_DATA_SOURCE}/doc/${doc} ${CMAKE_BINARY_DIR}/share/tessik/doc/${doc}
                 COPYONLY)
endforeach()

# The date of this version, as the Debian change log gives it ("03 Jan 2027" as 2027-01-03).
function(tessik_release_date result)
  file(STRINGS ${TESSIK_DATA_SOURCE}/debian/changelog trailer REGEX "^ -- " LIMIT_COUNT 1)
  if(NOT trailer MATCHES "([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9])")
    message(FATAL_ERROR "data/debian/changelog: no date in its first entry's last line")
  endif()
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND months ${CMAKE_MATCH_2} month)
  math(EXPR month "${month} + 1")
  if(month LESS 10)
    set(month 0${month})
  endif()
  set(day ${CMAKE_MATCH_1})
  if(day LESS 10 AND NOT day MATCHES "^0")
    set(day 0${day})
  endif()
  set(${result} "${CMAKE_MATCH_3}-${month}-${day}" PARENT_SCOPE)
endfunction()

# The manual pages, the manual with its reference, and the bash completion, made by tessik-docs
# from the option table and the catalogue that --help is made from, so none of them drifts from
# it; the man pages and the Debian change log also compressed as Debian installs them.
function(tessik_generated_docs)
  set(share ${CMAKE_BINARY_DIR}/share)
  set(man ${TESSIK_DATA_SOURCE}/man)
  tessik_release_date(date)
  set(outputs)
  foreach(program IN ITEMS tessik tessik-gui)
    set(page ${share}/man/man1/${program}.1)
    add_custom_command(
      OUTPUT ${page} ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${share}/man/man1
      COMMAND tessik-docs man ${program} ${man}/${program}.1.md ${date} ${PROJECT_VERSION} ${page}
      COMMAND gzip -9nkf ${page}
      DEPENDS tessik-docs ${man}/${program}.1.md ${TESSIK_DATA_SOURCE}/debian/changelog
      COMMENT "Writing the manual page ${program}(1)"
      VERBATIM)
    list(APPEND outputs ${page} ${page}.gz)
  endforeach()
  set(manual ${share}/tessik/doc/manual.html)
  add_custom_command(
    OUTPUT ${manual}
    COMMAND tessik-docs html ${TESSIK_DATA_SOURCE}/doc/manual.html ${manual} ${man}/tessik.1.md
            ${man}/tessik-gui.1.md
    DEPENDS tessik-docs ${TESSIK_DATA_SOURCE}/doc/manual.html ${man}/tessik.1.md
            ${man}/tessik-gui.1.md
    COMMENT "Writing the manual with the reference of both programs"
    VERBATIM)
  set(completion ${share}/bash-completion/completions/tessik)
  add_custom_command(
    OUTPUT ${completion}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${share}/bash-completion/completions
    COMMAND tessik-docs bash ${completion}
    DEPENDS tessik-docs
    COMMENT "Writing the bash completion of tessik and tessik-gui"
    VERBATIM)
  set(changelog ${CMAKE_BINARY_DIR}/debian/changelog.gz)
  add_custom_command(
    OUTPUT ${changelog}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/debian
    COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${TESSIK_DATA_SOURCE}/debian/changelog
            ${changelog}
    DEPENDS ${TESSIK_DATA_SOURCE}/debian/changelog
    VERBATIM)
  add_custom_target(tessik_generated_docs ALL DEPENDS ${outputs} ${manual} ${completion}
                                                      ${changelog})
endfunction()

function(tessik_install_rules)
  tessik_generated_docs()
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
  install(DIRECTORY ${data}/doc/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tessik/doc
          PATTERN manual.html EXCLUDE)
  set(share ${CMAKE_BINARY_DIR}/share)
  install(FILES ${share}/tessik/doc/manual.html DESTINATION ${CMAKE_INSTALL_DATADIR}/tessik/doc)
  install(FILES ${share}/man/man1/tessik.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${share}/bash-completion/completions/tessik
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
  if(TARGET tessik-gui)
    install(FILES ${share}/man/man1/tessik-gui.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    # bash-completion finds a command's completion by the command's name.
    install(FILES ${share}/bash-completion/completions/tessik
            DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME tessik-gui)
  endif()
  install(FILES ${CMAKE_BINARY_DIR}/debian/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tessik)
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
  # Debian shows the description as lines of at most 80 columns.
  set(CPACK_PACKAGE_DESCRIPTION
      "Tessik converts text files in batches: line ends, case, tabs and blanks,\nsearch and replace, sorting, character maps and mail and web encodings,\nchained in filter lists (.fll) that run from a window, the file manager or\nthe command line.")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION text)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The undo journal loads Nettle's library when it first takes a digest, which the library
  # search of SHLIBDEPS cannot see.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libnettle8")
  # tessik reaches the clipboard through xclip, xsel or wl-clipboard; tessik-gui needs none.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
      "xdg-utils, shared-mime-info, desktop-file-utils, xclip | xsel | wl-clipboard")
  set(CPACK_STRIP_FILES ON)
  include(CPack)
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tessik_install_rules)
