# SPDX-License-Identifier: GPL-3.0-or-later
# The last step of the site's build (cmake -DSITE_DIR=... -DTEMPLATE=... -P):
# the service worker, its cache named by a hash of every file it keeps (all
# but the source tarball, .tgz, fetched only when its link is followed), and
# beside each file the server may send compressed a .gz of it, made with
# gzip -9 when the machine has gzip, and a .zst made with zstd -19 (a tenth
# smaller) when it has zstd (a server that can send them as they are finds
# them there; see the README).
file(GLOB_RECURSE files RELATIVE "${SITE_DIR}" "${SITE_DIR}/*")
list(FILTER files EXCLUDE REGEX "(\\.gz|\\.zst|\\.tgz|^service-worker\\.js)$")
list(SORT files)
set(hashes "")
set(listed "'./'")
foreach(file ${files})
  file(SHA256 "${SITE_DIR}/${file}" hash)
  string(APPEND hashes "${file} ${hash}\n")
  string(APPEND listed ", '${file}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 SITE_VERSION)
set(SITE_FILES "${listed}")
configure_file("${TEMPLATE}" "${SITE_DIR}/service-worker.js" @ONLY)

file(GLOB_RECURSE compressible "${SITE_DIR}/*.html" "${SITE_DIR}/*.js" "${SITE_DIR}/*.css" "${SITE_DIR}/*.wasm"
     "${SITE_DIR}/*.webmanifest" "${SITE_DIR}/*.svg" "${SITE_DIR}/*.fx" "${SITE_DIR}/*.bin")
find_program(GZIP gzip)
find_program(ZSTD zstd)
foreach(path ${compressible})
  if(GZIP AND (NOT EXISTS "${path}.gz" OR "${path}" IS_NEWER_THAN "${path}.gz"))
    execute_process(COMMAND "${GZIP}" -9 -n -k -f "${path}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "gzip could not compress ${path}")
    endif()
  endif()
  if(ZSTD AND (NOT EXISTS "${path}.zst" OR "${path}" IS_NEWER_THAN "${path}.zst"))
    execute_process(COMMAND "${ZSTD}" -19 -q -k -f "${path}" -o "${path}.zst" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "zstd could not compress ${path}")
    endif()
  endif()
endforeach()
