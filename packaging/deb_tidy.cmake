# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack on the staged tree of the Debian package, before it is
# packed: Debian wants manual pages, in every language, compressed with
# gzip -9n and the package's changelog as share/doc/zerlin/changelog.gz. A
# plain `cmake --install` keeps the manual pages as they are and has no
# changelog.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT IS_DIRECTORY "${root}/share")
  message(FATAL_ERROR "deb_tidy: no staged tree at ${root}")
endif()

function(gzip_best file)
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "deb_tidy: gzip ${file} failed: ${status}")
  endif()
endfunction()

file(GLOB pages "${root}/share/man/man[1-9]/*.[1-9]" "${root}/share/man/*/man[1-9]/*.[1-9]")
foreach(page IN LISTS pages)
  gzip_best("${page}")
endforeach()

file(COPY_FILE "${CPACK_ZERLIN_CHANGELOG}" "${root}/share/doc/zerlin/changelog")
gzip_best("${root}/share/doc/zerlin/changelog")
