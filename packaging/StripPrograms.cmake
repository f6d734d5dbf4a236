# SPDX-License-Identifier: MIT
# Run by cpack on the staged files before it packs them: strips every program as Debian's
# dh_strip does, the symbols and the .comment and .note sections (the compilers' version
# strings, which no tool reads), and fails on a file it cannot strip.
file(GLOB programs ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*)
if(NOT programs)
  message(FATAL_ERROR "StripPrograms: no programs under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin")
endif()
foreach(program IN LISTS programs)
  file(READ ${program} magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")  # an ELF file, not a script
    continue()
  endif()
  execute_process(COMMAND ${CPACK_KESTA_STRIP} --remove-section=.comment --remove-section=.note
                          ${program} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
