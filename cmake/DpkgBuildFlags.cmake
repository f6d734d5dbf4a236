# SPDX-License-Identifier: MIT
# The optimised build takes the flags Debian builds its own packages with from
# dpkg-buildflags, with every hardening feature on: fortified C library calls
# (-D_FORTIFY_SOURCE=2), the stack protector (-fstack-protector-strong), read-only
# relocations bound at start-up (-z relro -z now), format checks. DEB_CFLAGS_APPEND and the
# other variables of dpkg-buildflags work as for any Debian package. The path maps of
# reproducible builds are left off so that a debugger finds the sources of a build folder.
# Not under the sanitizers or the fuzzers (their runtimes replace the fortified calls), nor
# without optimisation, where _FORTIFY_SOURCE does nothing but warn.
option(KESTA_DPKG_BUILDFLAGS "Build with the hardening flags of dpkg-buildflags" ON)
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT KESTA_DPKG_BUILDFLAGS OR KESTA_SANITIZE OR KESTA_FUZZ OR CMAKE_BUILD_TYPE STREQUAL "Debug")
  return()
endif()
if(NOT DPKG_BUILDFLAGS)
  message(STATUS "dpkg-buildflags missing: built without Debian's hardening flags "
                 "(scripts/setup.sh installs dpkg-dev)")
  return()
endif()

foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env
            "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
            ${DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(KESTA_DPKG_${kind} ${flags})
endforeach()
add_compile_options(${KESTA_DPKG_CPPFLAGS} ${KESTA_DPKG_CXXFLAGS})
add_link_options(${KESTA_DPKG_LDFLAGS})
list(JOIN KESTA_DPKG_CPPFLAGS " " cppflags)
list(JOIN KESTA_DPKG_CXXFLAGS " " cxxflags)
list(JOIN KESTA_DPKG_LDFLAGS " " ldflags)
message(STATUS "dpkg-buildflags: ${cppflags} ${cxxflags} ${ldflags}")
