# SPDX-License-Identifier: GPL-3.0-or-later
# The release tarball, zerlin-VERSION.tar.gz, made by CPack's source
# generator (`cmake --build build --target package_source`, or cpack
# --config CPackSourceConfig.cmake): the source tree as it is on disk with
# everything needed to build and test (the examples, the reference pictures,
# the fuzz corpus, the web page's files, the benchmarks, the documents, the
# desktop and packaging files, setup.sh and .ci), leaving out the version
# control's files, editors' leftovers and every build folder. Build folders
# are those of the README (build/, build-*/, cmake-build*/) and the folder of
# this build when it is in the tree; they are matched from the top of the
# tree only, so that a tree unpacked under a folder named build still packs.
set(CPACK_PACKAGE_NAME zerlin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME "zerlin-${PROJECT_VERSION}")
# The patterns below are regular expressions written as they are read.
set(CPACK_VERBATIM_VARIABLES TRUE)
string(REGEX REPLACE "([][+.*()^$?|\\\\{}])" "\\\\\\1" zerlin_source_pattern "${CMAKE_SOURCE_DIR}")
set(CPACK_SOURCE_IGNORE_FILES
  "^${zerlin_source_pattern}/(build|build-[^/]*|cmake-build[^/]*|_CPack_Packages|Testing)(/|$)"
  "/\\.git(/|$)"
  "/\\.gitmodules$"
  "/\\.worktrees?(/|$)"
  "/\\.(cache|idea|vscode)(/|$)"
  "/__pycache__(/|$)"
  "/CMakeCache\\.txt$"
  "/CMakeFiles(/|$)"
  "/compile_commands\\.json$"
  "\\.(o|pyc|swp)$"
  "~$"
  "/\\.#")
string(FIND "${CMAKE_BINARY_DIR}/" "${CMAKE_SOURCE_DIR}/" zerlin_build_in_source)
if(zerlin_build_in_source EQUAL 0 AND NOT CMAKE_BINARY_DIR STREQUAL CMAKE_SOURCE_DIR)
  string(REGEX REPLACE "([][+.*()^$?|\\\\{}])" "\\\\\\1" zerlin_build_pattern "${CMAKE_BINARY_DIR}")
  list(APPEND CPACK_SOURCE_IGNORE_FILES "^${zerlin_build_pattern}(/|$)")
endif()
