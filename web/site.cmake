# Makes the folder a web host serves (build/web/site/) from the linked game,
# with nothing of the build folder in it (cmake -P, after each link):
#   index.html                    the page, naming the program's files below
#   isoblocks.<hash>.js/.wasm/.data  the program and its packed data/, each
#                                 named by the start of its SHA-256, so that a
#                                 page loads only the files of its own build
#   sw.js                         the service worker, keeping this build's
#                                 files in a cache named by the version and a
#                                 hash over all the files
#   manifest.webmanifest, icons/, favicon.png, apple-touch-icon.png
#   *.br, *.gz                    Brotli and gzip copies of the files that
#                                 shrink, for servers that send them as they are
# Variables: SOURCE_DIR (the checkout), BUILD_DIR (the linked isoblocks.*),
# SITE_DIR, VERSION, BROTLI (the brotli program, or empty for no .br files).
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${SITE_DIR})
file(MAKE_DIRECTORY ${SITE_DIR}/icons)

# The program's loader carries a random id of the packed data, new at every
# link; the data's own hash stands in for it, so that the same sources give
# the same loader and the loader's name changes exactly when its data does.
file(SHA256 ${BUILD_DIR}/isoblocks.data data_hash)
file(READ ${BUILD_DIR}/isoblocks.js loader)
string(REGEX REPLACE "\"package_uuid\":\"[0-9a-f-]+\"" "\"package_uuid\":\"${data_hash}\""
       loader "${loader}")
file(WRITE ${SITE_DIR}/isoblocks.js "${loader}")
file(COPY_FILE ${BUILD_DIR}/isoblocks.wasm ${SITE_DIR}/isoblocks.wasm)
file(COPY_FILE ${BUILD_DIR}/isoblocks.data ${SITE_DIR}/isoblocks.data)
set(versioned "")
foreach(extension data wasm js)
  file(SHA256 ${SITE_DIR}/isoblocks.${extension} hash)
  string(SUBSTRING ${hash} 0 12 hash)
  set(name isoblocks.${hash}.${extension})
  file(RENAME ${SITE_DIR}/isoblocks.${extension} ${SITE_DIR}/${name})
  string(TOUPPER ${extension} key)
  set(SITE_${key} ${name})  # @SITE_JS@, @SITE_WASM@, @SITE_DATA@ in index.html
  list(APPEND versioned ${name})
endforeach()

# The files with fixed names.
set(icons ${SOURCE_DIR}/data/icons/web)
file(COPY_FILE ${icons}/apple-touch-icon.png ${SITE_DIR}/apple-touch-icon.png)
file(COPY_FILE ${SOURCE_DIR}/data/icons/hicolor/32x32/apps/isoblocks.png ${SITE_DIR}/favicon.png)
file(COPY_FILE ${SOURCE_DIR}/web/manifest.webmanifest ${SITE_DIR}/manifest.webmanifest)
configure_file(${SOURCE_DIR}/web/index.html ${SITE_DIR}/index.html @ONLY)
set(fixed index.html manifest.webmanifest favicon.png apple-touch-icon.png)
file(GLOB manifest_icons RELATIVE ${icons} ${icons}/isoblocks-*.png)
foreach(icon ${manifest_icons})
  file(COPY_FILE ${icons}/${icon} ${SITE_DIR}/icons/${icon})
  list(APPEND fixed icons/${icon})
endforeach()

# The cache's name: the version and a hash over the fixed files (the page
# among them names the others) and the service worker's own code.
set(inventory "")
foreach(name ${fixed})
  file(SHA256 ${SITE_DIR}/${name} hash)
  string(APPEND inventory "${name} ${hash}\n")
endforeach()
file(SHA256 ${SOURCE_DIR}/web/sw.js hash)
string(SHA256 set_hash "${inventory}sw.js ${hash}\n")
string(SUBSTRING ${set_hash} 0 12 set_hash)
set(SITE_CACHE isoblocks-${VERSION}-${set_hash})
foreach(list versioned fixed)
  list(TRANSFORM ${list} PREPEND "\"" OUTPUT_VARIABLE quoted)
  list(TRANSFORM quoted APPEND "\"")
  string(TOUPPER ${list} key)
  list(JOIN quoted ", " SITE_${key})  # @SITE_VERSIONED@, @SITE_FIXED@ in sw.js
endforeach()
configure_file(${SOURCE_DIR}/web/sw.js ${SITE_DIR}/sw.js @ONLY)

# Compressed copies of the files that are not compressed already (not the
# PNGs), with no name or time stored, so the same build gives the same bytes.
foreach(name ${SITE_JS} ${SITE_WASM} ${SITE_DATA} index.html sw.js manifest.webmanifest)
  execute_process(COMMAND gzip -9 -n -k -f ${name} WORKING_DIRECTORY ${SITE_DIR}
                  COMMAND_ERROR_IS_FATAL ANY)
  if(BROTLI)
    execute_process(COMMAND ${BROTLI} -q 11 -k -f ${name} WORKING_DIRECTORY ${SITE_DIR}
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
