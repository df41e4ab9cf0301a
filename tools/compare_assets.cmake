# Runs a generator again into OUTPUT and fails unless every file it makes is
# byte for byte the one in REFERENCE: the generated files must not depend on
# the run. NAMES lists the files, separated by commas (the title picture,
# palette and sounds when not given); ARGS are further arguments of the
# generator, also separated by commas.
if(NOT NAMES)
  set(NAMES quelm4ra.bmp palette.bmp delay.wav getready.wav crash.wav escape.wav roundend.wav matchwon.wav)
endif()
string(REPLACE "," ";" NAMES "${NAMES}")
string(REPLACE "," ";" ARGS "${ARGS}")
file(MAKE_DIRECTORY ${OUTPUT})
execute_process(COMMAND ${GENERATOR} ${OUTPUT} ${ARGS} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "generator failed: ${result}")
endif()
foreach(name ${NAMES})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${REFERENCE}/${name} ${OUTPUT}/${name}
                  RESULT_VARIABLE different)
  if(NOT different EQUAL 0)
    message(FATAL_ERROR "${name} differs between two runs of the generator")
  endif()
endforeach()
