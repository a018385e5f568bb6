# Writes OUTPUT, a header defining LUMENFALLS_COMMIT as the checkout's short commit hash
# ("-modified" when tracked files have changed; "unknown" outside git), and leaves the
# file as it is when the text is the same, so that nothing is rebuilt for nothing. Run at
# every build: cmake -DSOURCE=... -DOUTPUT=... -P commitid.cmake
execute_process(COMMAND git -C ${SOURCE} rev-parse --short=12 HEAD
                OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed
                ERROR_QUIET)
if(failed OR commit STREQUAL "")
  set(commit unknown)
else()
  execute_process(COMMAND git -C ${SOURCE} diff --quiet HEAD RESULT_VARIABLE changed ERROR_QUIET)
  if(changed)
    set(commit "${commit}-modified")
  endif()
endif()
set(text "#pragma once\n#define LUMENFALLS_COMMIT \"${commit}\"\n")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
