# Every text the windows can show has its English translation: lupdate brings a copy of the .ts
# up to date with the sources; a text it adds (unfinished) or finds gone (vanished) fails.
# -DLUPDATE=... -DSOURCES=app folder -DTS=the .ts -DWORK=a scratch file
file(COPY_FILE "${TS}" "${WORK}")
execute_process(COMMAND "${LUPDATE}" "${SOURCES}" -ts "${WORK}" -source-language ja_JP -target-language en
                        -locations none
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lupdate failed:\n${output}")
endif()
file(STRINGS "${WORK}" unfinished REGEX "type=\"(unfinished|vanished|obsolete)\"")
if(unfinished)
  file(READ "${WORK}" contents)
  message(FATAL_ERROR "texts without an English translation, or translated texts no longer in the sources "
                      "(run: cmake --build build --target update_translations, then translate):\n${contents}")
endif()
