# peltar_sources(CORE <files...> UI <files...>)
#
# Adds a folder's files to the two libraries: CORE files (widget-free: Qt
# Core, Gui and Network, libldap, OpenSSL) to peltar_core, UI files (windows,
# dialogs, views) to peltar_ui. peltar_core does not link Qt Widgets, so a
# widget include in a core file fails the build; scripts/check-layers checks
# the rest (a core file including a UI file, the folders' order).
function(peltar_sources)
  cmake_parse_arguments(PARSE_ARGV 0 S "" "" "CORE;UI")
  if(S_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "peltar_sources: unknown arguments ${S_UNPARSED_ARGUMENTS}")
  endif()
  list(TRANSFORM S_CORE PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  list(TRANSFORM S_UI PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  if(S_CORE)
    target_sources(peltar_core PRIVATE ${S_CORE})
  endif()
  if(S_UI)
    target_sources(peltar_ui PRIVATE ${S_UI})
  endif()
endfunction()
