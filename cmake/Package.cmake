# `cpack` (scripts/package runs it on the release build) makes a Debian
# package of what cmake/Install.cmake installs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME piecework)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Piecework developers")
set(CPACK_PACKAGE_CONTACT ${PIECEWORK_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual 3D idle builder game")
set(CPACK_PACKAGE_DESCRIPTION
    "A crew of small workers builds each level's structure from the parts on a
truck. Every placed part pays coins; coins buy faster workers, a bigger crew
and stronger carriers, and worlds open one after another. Plays in a
portrait window, or headless for simulated players and automated checks.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PIECEWORK_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the binary links, as dpkg-shlibdeps reads them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The GL and EGL libraries dispatch to a driver, which they do not pull in themselves.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libegl-mesa0, libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
