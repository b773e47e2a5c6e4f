# The Debian package of what packaging/ installs: `make package` (cpack -G DEB).
# Included from the top directory, where CPack and the install targets live,
# before packaging/, whose manual pages name the package's data folder.

# The package is built from the installable targets only (the Makefile builds
# zelvaran_installed_parts): packaging and `make install` do not build the
# tests first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The Debian package. Its library dependencies come from dpkg-shlibdeps (the
# browser engine's own brings its helper process, libqt6webenginecore6-bin);
# what the program needs but does not link is named here: the Arabic faces
# that fonts.conf names.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_NAME zelvaran)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zelvaran")
set(CPACK_PACKAGE_CONTACT "Zelvaran developers <zelvaran@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reader for a catalogue of Arabic prayers with Persian translations")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Zelvaran shows a catalogue of Arabic prayers and supplications with their
Persian translations as right-to-left pages: a menu of the catalogue's groups,
a breadcrumb bar, paged lists and a search over any group's sub-tree.

A sample catalogue is included. The package also holds zelvaran-render, which
plays reader actions on a catalogue without a window.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://zelvaran.example.org/")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-core, qt6-translations-l10n")
# More Arabic faces for the prayer texts, offered in the page menu when installed.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-hosny-amiri")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
include(CPack)
