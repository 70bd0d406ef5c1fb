# `cpack -G DEB` in the build folder makes a Debian package of what `cmake --install` installs.
set(CPACK_PACKAGE_NAME "korvath")
set(CPACK_PACKAGE_VENDOR "Korvath")
set(CPACK_PACKAGE_CONTACT "Korvath <info@korvath.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "join overlapping map pieces into one calibrated raster map")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Korvath joins a rows x columns matrix of overlapping map images (screen captures or scans) into one big "
  "raster map: a pixel-correlation search finds each join. It writes placemark grids (KML), stitches the "
  "images captured along them, and shows, adjusts, calibrates and saves the result together with calibration "
  "files for GPS and map programs. The batch command korvath-stitch does the same without a window.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.korvath.example")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "graphics")
# The shared libraries the two programs link (Qt, libjpeg, libpng, libtiff, zlib, the C++ runtime) as
# dpkg-shlibdeps finds them; Qt loads its platform plugin at run time, which no linker sees.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gdal-bin")
include(CPack)
