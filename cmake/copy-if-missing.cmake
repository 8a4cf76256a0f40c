# cmake -DIN=<file> -DOUT=<file> -P copy-if-missing.cmake
# Copies IN to OUT only when OUT does not exist yet: the user's own settings are never replaced.
# The copy goes through a temporary file renamed over the target, so a broken copy leaves nothing.
if(NOT EXISTS "${OUT}")
  file(READ "${IN}" text)
  file(WRITE "${OUT}.tmp" "${text}")
  file(RENAME "${OUT}.tmp" "${OUT}")
endif()
