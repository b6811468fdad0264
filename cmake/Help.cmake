# The help file English.chm, compiled from resources-src/help/ into the application folder
# (the help command opens "<language file without .ini>.chm" there). chmcmd comes with the
# Free Pascal utilities (Debian package fp-utils).
find_program(LUMIVUE_CHMCMD chmcmd)
set(_help_src ${PROJECT_SOURCE_DIR}/resources-src/help)
set(_help_work ${CMAKE_BINARY_DIR}/help)
file(GLOB _help_inputs CONFIGURE_DEPENDS ${_help_src}/*)

if(LUMIVUE_CHMCMD)
  file(MAKE_DIRECTORY ${_help_work})
  add_custom_command(
    OUTPUT ${LUMIVUE_APP_DIR}/English.chm
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${_help_src} ${_help_work}
    COMMAND ${LUMIVUE_CHMCMD} --no-html-scan --verbosity 0 English.hhp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LUMIVUE_APP_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${_help_work}/English.chm ${LUMIVUE_APP_DIR}/English.chm
    WORKING_DIRECTORY ${_help_work}
    DEPENDS ${_help_inputs}
    COMMENT "Compiling the help file English.chm"
    VERBATIM)
  add_custom_target(lumivue_help ALL DEPENDS ${LUMIVUE_APP_DIR}/English.chm)
  if(TARGET Lumivue)
    add_dependencies(Lumivue lumivue_help)
  endif()
else()
  message(WARNING "chmcmd not found (Debian package fp-utils): the help file English.chm is not built, "
                  "and the help command reports that it cannot find it.")
endif()
