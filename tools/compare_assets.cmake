# Runs a generator again into a scratch folder and fails unless every file it
# makes is byte for byte the one in REFERENCE: the generated files must not
# depend on the run. The scratch folder goes again either way, so a test run
# leaves nothing behind in the build. NAMES lists the files, separated by commas (the title picture,
# palette and sounds when not given); ARGS are further arguments of the
# generator, also separated by commas.
if(NOT NAMES)
  set(NAMES quelm4ra.bmp palette.bmp delay.wav getready.wav crash.wav escape.wav roundend.wav matchwon.wav)
endif()
string(REPLACE "," ";" NAMES "${NAMES}")
string(REPLACE "," ";" ARGS "${ARGS}")
if(DEFINED ENV{TMPDIR})
  set(scratch_parent $ENV{TMPDIR})
else()
  set(scratch_parent /tmp)
endif()
string(RANDOM LENGTH 12 scratch_name)
set(OUTPUT ${scratch_parent}/brask-generated-${scratch_name})
file(MAKE_DIRECTORY ${OUTPUT})
macro(fail text)
  file(REMOVE_RECURSE ${OUTPUT})
  message(FATAL_ERROR "${text}")
endmacro()
execute_process(COMMAND ${GENERATOR} ${OUTPUT} ${ARGS} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  fail("generator failed: ${result}")
endif()
foreach(name ${NAMES})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${REFERENCE}/${name} ${OUTPUT}/${name}
                  RESULT_VARIABLE different)
  if(NOT different EQUAL 0)
    fail("${name} differs between two runs of the generator")
  endif()
endforeach()
file(REMOVE_RECURSE ${OUTPUT})
