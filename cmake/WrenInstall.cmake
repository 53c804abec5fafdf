# What `cmake --install` puts where (GNUInstallDirs), and the Debian package
# built from it by CPack (scripts/package.sh). Everything the programs read at
# run time is found from the installed program's own folder, so the tree works
# under any prefix and when a DESTDIR staging tree is moved into place.
#
#   bin/                               wrenmsg, wcadmin (and wstools-send)
#   lib/<multiarch>/wrenmsg/plugins/   the WSTools plugin
#   share/wrenmsg/                     help pages, what's new, AutoCorrect.txt
#   share/applications, icons, metainfo  desktop entry, icons, AppStream data
#   share/man/man1/                    wrenmsg.1.gz, wcadmin.1.gz
#   share/doc/wrenmsg/                 copyright, changelog.gz
# (the last three from data/CMakeLists.txt)

install(TARGETS wrenmsg wcadmin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The user-tools plugin and its send tool, also installable alone
# (--component wstools).
set(WREN_PLUGIN_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/wrenmsg/plugins)
install(TARGETS wstools LIBRARY DESTINATION ${WREN_PLUGIN_INSTALL_DIR} COMPONENT wstools)
install(TARGETS wstools-send RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT wstools)

set(WREN_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/wrenmsg)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/help DESTINATION ${WREN_DATA_INSTALL_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/MSGNew.html ${PROJECT_SOURCE_DIR}/docs/AutoCorrect.txt
  DESTINATION ${WREN_DATA_INSTALL_DIR})

# Installed folders are rwxr-xr-x whatever the umask of the one installing.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The Debian package (bash scripts/package.sh): wrenmsg_VERSION_amd64.deb,
# its dependencies worked out by dpkg-shlibdeps from the libraries the
# programs link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wrenmsg)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The WrenMSG developers")
set(CPACK_PACKAGE_CONTACT "WrenMSG developers <wrenmsg@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop message client for a bulletin-board message server")
# The summary above is the first line; CPack indents these lines and marks
# the empty one as a paragraph break.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "WrenMSG reads and writes the messages of a bulletin-board message base:
conferences in a tree, message lists with filters, a preview with the
transport lines cut off, read pointers and return receipts, scans for new
mail, replies with quoting, personal folders and an address book.

The package also holds wcadmin, the sysop's command-line tool that creates
message bases, fills them, imports FidoNet packets and Squish bases and
builds a demo base.")
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/wrenmsg/wrenmsg")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Links, attachments and the mailto: registration go through xdg-utils
# (xdg-open, xdg-mime); the spelling checker offers American and British
# English. Recommended, as Debian's mail clients do.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "xdg-utils, hunspell-en-us | hunspell-dictionary, hunspell-en-gb | hunspell-dictionary")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
include(CPack)
