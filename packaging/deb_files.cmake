# Run by CPack on the .deb's staged tree, before it is packed: adds the copyright file and the
# changelog, and compresses the man pages, as Debian's policy asks. gzip -n keeps no name or time,
# and CPack dates every file in the package by SOURCE_DATE_EPOCH.
set(ENV{SOURCE_DATE_EPOCH} ${CPACK_VEXILON_SOURCE_DATE_EPOCH})
set(root ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc ${root}/share/doc/${CPACK_PACKAGE_NAME})

file(GLOB pages ${root}/share/man/man1/*.1)
foreach(page ${pages})
    execute_process(COMMAND gzip -9nf ${page} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

file(MAKE_DIRECTORY ${doc})
file(COPY_FILE ${CPACK_VEXILON_COPYRIGHT} ${doc}/copyright)
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
# The version has no Debian revision: the package is built from its own source, and its
# changelog is changelog.gz, as Debian names it for such a package.
file(WRITE ${doc}/changelog
     "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
     "  * The first release: the window, the command-line tool and IPS and BPS\n"
     "    patches.\n\n"
     " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${date}\n")
execute_process(COMMAND gzip -9nf ${doc}/changelog COMMAND_ERROR_IS_FATAL ANY)
