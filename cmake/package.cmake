# The Debian package: `make package` configures build-pkg/ (Release, prefix /usr) and runs
# cpack -G DEB there; what goes in is what cmake/install.cmake installs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantora-suite)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped programs (Release builds carry no debug information, the symbol tables go too).
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_CONTACT "Seed 8d071576 maintainers <maintainers@users.noreply.c-seed-8d071576.example>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends: computed by dpkg-shlibdeps from the libraries the programs link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# control, md5sums: 0644 (what dpkg-deb itself would give them).
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "workshop programmers for MPT1327 trunked radios")
set(CPACK_PACKAGE_DESCRIPTION
    "Full-screen programs for a radio workshop that prepares MPT1327 trunked
radios over a serial programming cable, on an 80x25 text screen in any
terminal:

 - portprog programs portable radios: networks, fleets, quickdial lists,
   directory texts, alternative networks and open channels, and reads a
   radio back;
 - mobprog programs mobile radios, with the serial number check bits;
 - engterm downloads S-record software images into a radio;
 - radiosim is a simulated radio on a pseudo-terminal, for a dry run,
   training and tests;
 - vtrconfig writes config.vtr, the password, COM port and configuration
   values a new workshop starts from.

Every operation on a radio is recorded in the radio register, an SQLite
file or a PostgreSQL server.")
include(CPack)
