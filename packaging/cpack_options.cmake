# SPDX-License-Identifier: GPL-3.0-or-later
# Read by cpack for each package it makes (CPACK_PROJECT_CONFIG_FILE): the
# Debian package installs under /usr and is tidied by deb_tidy.cmake; the
# source tarball is the tree as it is.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_PRE_BUILD_SCRIPTS "${CPACK_ZERLIN_DEB_TIDY}")
endif()
