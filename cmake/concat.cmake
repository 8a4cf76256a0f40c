# cmake -DOUT=<file> -DIN=<file;file;...> -P concat.cmake
# Writes the files of IN one after another into OUT, through a temporary file renamed over it.
set(text "")
foreach(f IN LISTS IN)
  file(READ "${f}" part)
  string(APPEND text "${part}")
  if(NOT part MATCHES "\n$")
    string(APPEND text "\n")
  endif()
endforeach()
file(WRITE "${OUT}.tmp" "${text}")
file(RENAME "${OUT}.tmp" "${OUT}")
