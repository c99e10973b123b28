# desktop_exec(OUT PATH): PATH as the Exec key of a desktop entry wants it.
# A path with a space or another reserved character goes in double quotes;
# inside them ", `, $ and \ take a backslash, and every backslash is doubled
# once more for the key's string escapes. % is always doubled, as a field
# code's sign.
function(desktop_exec out path)
  string(REPLACE "%" "%%" value "${path}")
  if(value MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`[]")
    string(REPLACE "\\" "\\\\\\\\" value "${value}")
    string(REPLACE "\"" "\\\\\"" value "${value}")
    string(REPLACE "`" "\\\\`" value "${value}")
    string(REPLACE "$" "\\\\$" value "${value}")
    set(value "\"${value}\"")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Run as a script: writes the desktop entry for LAUNCHER from TEMPLATE to OUT.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  desktop_exec(ZUMBELO_LAUNCHER_EXEC "${LAUNCHER}")
  configure_file("${TEMPLATE}" "${OUT}" @ONLY)
endif()
