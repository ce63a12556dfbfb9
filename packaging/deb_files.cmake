# Run by CPack on the .deb's staged tree, before it is packed: takes the compiler's notes out of
# the programs, adds the copyright file, the changelog and lintian's overrides, and compresses the
# man pages, as Debian's policy asks. gzip -n keeps no name or time, CPack dates every file in the
# package by SOURCE_DATE_EPOCH, and the modes are set last, so that no umask shows in the package.
set(ENV{SOURCE_DATE_EPOCH} ${CPACK_VEXILON_SOURCE_DATE_EPOCH})
set(root ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc ${root}/share/doc/${CPACK_PACKAGE_NAME})

# The programs, already stripped of their symbols, lose the compiler's version notes too, as
# Debian's own packages do (dh_strip).
file(GLOB programs ${root}/bin/*)
foreach(program ${programs})
    execute_process(COMMAND ${CPACK_VEXILON_STRIP} --remove-section=.comment
                            --remove-section=.note ${program} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

file(GLOB pages ${root}/share/man/man1/*.1)
foreach(page ${pages})
    execute_process(COMMAND gzip -9nf ${page} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

file(MAKE_DIRECTORY ${doc} ${root}/share/lintian/overrides)
file(COPY_FILE ${CPACK_VEXILON_COPYRIGHT} ${doc}/copyright)
# What lintian says of the package and is so on purpose.
file(COPY_FILE ${CPACK_VEXILON_LINTIAN_OVERRIDES}
     ${root}/share/lintian/overrides/${CPACK_PACKAGE_NAME})
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
# The version has no Debian revision: the package is built from its own source, and its
# changelog is changelog.gz, as Debian names it for such a package.
file(WRITE ${doc}/changelog
     "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
     "  * The first release: the window, the command-line tool and IPS and BPS\n"
     "    patches.\n\n"
     " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${date}\n")
execute_process(COMMAND gzip -9nf ${doc}/changelog COMMAND_ERROR_IS_FATAL ANY)

# Every folder and program 0755, every other file 0644, as in Debian's packages.
set(file_mode OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(program_mode ${file_mode} OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)
file(GLOB_RECURSE entries LIST_DIRECTORIES true ${CPACK_TEMPORARY_DIRECTORY}/*)
foreach(entry ${CPACK_TEMPORARY_DIRECTORY} ${entries})
    if(IS_DIRECTORY ${entry} OR entry MATCHES "/bin/[^/]+$")
        file(CHMOD ${entry} PERMISSIONS ${program_mode})
    else()
        file(CHMOD ${entry} PERMISSIONS ${file_mode})
    endif()
endforeach()
