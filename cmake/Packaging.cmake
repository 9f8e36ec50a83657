# What `cmake --install` puts where, and the Debian package that CPack builds from it
# (`cmake --build build --target package`):
#
#   bin/kavplm, bin/kavplm-curve, bin/kavplm-make-workdir (the build's make-workdir)
#   share/kavplm/workdir/                  the sample working folder, written by make-workdir
#   share/man/man1/*.1.gz                  the manual pages of the three programs (packaging/man)
#   share/doc/kavplm/copyright, changelog.gz
#   share/applications/kavplm.desktop      starts kavplm --user-workdir
#   share/icons/hicolor/NxN/apps/kavplm.png  the icon, drawn by make-icon
#
# Started from the desktop entry, kavplm finds the sample beside itself (../share/kavplm/workdir)
# and copies what is missing into the user's own working folder.

include(GNUInstallDirs)

set(KAV_INSTALL_FILES ${CMAKE_BINARY_DIR}/install-files)
set(KAV_ICON_SIZES 32 48 64 128 256)

add_custom_command(OUTPUT ${KAV_INSTALL_FILES}/workdir.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${KAV_INSTALL_FILES}/workdir
    COMMAND make-workdir ${KAV_INSTALL_FILES}/workdir
    COMMAND ${CMAKE_COMMAND} -E touch ${KAV_INSTALL_FILES}/workdir.stamp
    DEPENDS make-workdir
    COMMENT "Writing the sample working folder for the installation")
set(icons)
foreach(size ${KAV_ICON_SIZES})
    set(icon ${KAV_INSTALL_FILES}/icons/${size}x${size}/kavplm.png)
    add_custom_command(OUTPUT ${icon}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${KAV_INSTALL_FILES}/icons/${size}x${size}
        COMMAND make-icon ${size} ${icon}
        DEPENDS make-icon)
    list(APPEND icons ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
# The manual pages and the changelog, compressed as Debian keeps them (gzip -9n: no name or
# time stamp in the file, so the package is the same from every build).
find_program(KAV_GZIP gzip REQUIRED)
set(gzipped)
foreach(page kavplm kavplm-curve kavplm-make-workdir)
    list(APPEND gzipped man/${page}.1)
endforeach()
list(APPEND gzipped changelog)
set(gzipped_files)
foreach(file ${gzipped})
    set(out ${KAV_INSTALL_FILES}/${file}.gz)
    get_filename_component(out_dir ${out} DIRECTORY)
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
        COMMAND ${KAV_GZIP} -9n -c ${PROJECT_SOURCE_DIR}/packaging/${file} > ${out}
        DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${file})
    list(APPEND gzipped_files ${out})
endforeach()
add_custom_target(install_files ALL
    DEPENDS ${KAV_INSTALL_FILES}/workdir.stamp ${icons} ${gzipped_files})

install(TARGETS kavplm kavplm-curve kavplm-make-workdir RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(page kavplm kavplm-curve kavplm-make-workdir)
    install(FILES ${KAV_INSTALL_FILES}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${KAV_INSTALL_FILES}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${KAV_INSTALL_FILES}/workdir/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kavplm/workdir)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/kavplm.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kavplm)
set(CPACK_PACKAGE_VENDOR "Varnell Racing")
set(CPACK_PACKAGE_CONTACT "Varnell Racing <software@varnellracing.example>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Varnell Racing <software@varnellracing.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "damper valving for racing cars")
# The long description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "In one window the engineer builds a damper set-up (valves, springs, adjuster clicks, piston\n\
and shaft diameters, motion ratio) and compares the force-velocity curves at the wheel, with\n\
adjuster scans, curve import and export, set-up files and a four-corner force balance.\n\
kavplm-curve computes the same curves from the command line.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://varnellracing.example")
# The libraries come from dpkg-shlibdeps; the windows ask for Arial and Times, which
# fontconfig maps to the Liberation fonts, and DejaVu covers every other text.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-dejavu-core")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
