# Runs the factory image generator into OUT and compares each image with the committed one.
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND "${GENERATOR}" "${OUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the generator failed: ${result}")
endif()
foreach(n 1 2 3)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT}/TarvikData_Cfg${n}.bin"
                          "${COMMITTED}/TarvikData_Cfg${n}.bin" RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "TarvikData_Cfg${n}.bin differs from what the generator writes")
  endif()
endforeach()
