# Runs the table generator into OUTPUT_DIRECTORY and requires every file it
# writes to equal, byte for byte, its checked-in copy in CHECKED_IN_DIRECTORY.
file(REMOVE_RECURSE ${OUTPUT_DIRECTORY})
file(MAKE_DIRECTORY ${OUTPUT_DIRECTORY})
execute_process(COMMAND ${GENERATOR} ${OUTPUT_DIRECTORY} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "quaro-tablegen failed: ${status}")
endif()
file(GLOB generated RELATIVE ${OUTPUT_DIRECTORY} ${OUTPUT_DIRECTORY}/*.cpp)
if(NOT generated)
    message(FATAL_ERROR "quaro-tablegen wrote no files")
endif()
foreach(name IN LISTS generated)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
        ${OUTPUT_DIRECTORY}/${name} ${CHECKED_IN_DIRECTORY}/${name}
        RESULT_VARIABLE different)
    if(NOT different EQUAL 0)
        message(FATAL_ERROR "${name} differs from the checked-in copy; regenerate with quaro-tablegen ${CHECKED_IN_DIRECTORY}")
    endif()
endforeach()
