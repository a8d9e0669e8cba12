# quorvane_embed(<output.cpp> SYMBOL <name> INPUTS <files...> [ARRAY] [DEPENDS <targets...>])
function(quorvane_embed output)
  cmake_parse_arguments(EMBED "ARRAY" "SYMBOL" "INPUTS;DEPENDS" ${ARGN})
  set(array OFF)
  if(EMBED_ARRAY)
    set(array ON)
  endif()
  list(JOIN EMBED_INPUTS "|" inputs)
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" "-DOUTPUT=${output}" "-DSYMBOL=${EMBED_SYMBOL}"
            "-DINPUTS=${inputs}" "-DARRAY=${array}" -P "${PROJECT_SOURCE_DIR}/cmake/EmbedBinary.cmake"
    DEPENDS ${EMBED_INPUTS} ${EMBED_DEPENDS} "${PROJECT_SOURCE_DIR}/cmake/EmbedBinary.cmake"
    COMMENT "Embedding ${EMBED_SYMBOL}"
    VERBATIM)
endfunction()
