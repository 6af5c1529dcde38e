# Builds the Debian package from the build folder into a scratch folder and checks what it holds.
# -DBUILD_DIR=... -DWORK_DIR=...
# Debian's policy checker finds no error (warnings, such as the missing manual pages, are allowed).
execute_process(COMMAND lintian --fail-on error --no-tag-display-limit ${debs} RESULT_VARIABLE result
                OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lintian finds errors in the package:\n${said}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND cpack -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${output}")
endif()
file(GLOB debs "${WORK_DIR}/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one .deb, found: ${debs}")
endif()
execute_process(COMMAND dpkg-deb -c ${debs} OUTPUT_VARIABLE contents RESULT_VARIABLE result)
foreach(path ./usr/bin/yabane ./usr/bin/yabane-render ./usr/bin/yabane-report ./usr/bin/yabane-serve
             ./usr/lib/systemd/system/yabane-serve.service ./usr/share/applications/yabane.desktop
             ./usr/share/icons/hicolor/scalable/apps/yabane.svg ./usr/share/doc/yabane/copyright
             ./usr/share/doc/yabane/changelog.gz ./usr/share/lintian/overrides/yabane)
  string(FIND "${contents}" "${path}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package lacks ${path}:\n${contents}")
  endif()
endforeach()
execute_process(COMMAND dpkg-deb -f ${debs} Depends OUTPUT_VARIABLE depends)
# yabane-render is linked statically (libpng and zlib included), so only the window needs shared libraries.
foreach(dependency libqt6widgets6 fonts-ipafont-gothic)
  string(FIND "${depends}" "${dependency}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package does not depend on ${dependency}: ${depends}")
  endif()
endforeach()
execute_process(COMMAND dpkg-deb -x ${debs} "${WORK_DIR}/root")
# The copyright file is in the machine-readable format; the changelog is compressed.
file(READ "${WORK_DIR}/root/usr/share/doc/yabane/copyright" copyright LIMIT 120)
if(NOT copyright MATCHES "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
  message(FATAL_ERROR "the copyright file is not in the machine-readable format: ${copyright}")
endif()
# The binaries are stripped: no debug sections.
foreach(binary yabane yabane-render yabane-report yabane-serve)
  execute_process(COMMAND readelf -S "${WORK_DIR}/root/usr/bin/${binary}" OUTPUT_VARIABLE sections)
  string(FIND "${sections}" ".debug_info" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${binary} in the package is not stripped")
  endif()
endforeach()
# The desktop entry validates without a hint.
execute_process(COMMAND desktop-file-validate "${WORK_DIR}/root/usr/share/applications/yabane.desktop"
                RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT result EQUAL 0 OR NOT said STREQUAL "")
  message(FATAL_ERROR "the desktop entry does not validate cleanly: ${said}")
endif()
# Debian's policy checker finds no error (warnings, such as the missing manual pages, are allowed).
execute_process(COMMAND lintian --fail-on error --no-tag-display-limit ${debs} RESULT_VARIABLE result
                OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lintian finds errors in the package:\n${said}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
