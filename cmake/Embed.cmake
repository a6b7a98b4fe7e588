# tarvik_embed_files(<target> NAMESPACE <ns> FUNCTION <fn> FILES <name>=<path>...)
#
# Compiles the files into <target>: a generated source defines
# `std::span<const tarvik::EmbeddedFile> <ns>::<fn>()`, which a hand-written header declares.
# Paths are relative to the calling folder; the source is regenerated when any file changes.
function(tarvik_embed_files target)
  cmake_parse_arguments(ARG "" "NAMESPACE;FUNCTION" "FILES" ${ARGN})
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${ARG_FUNCTION}_embedded.cpp")
  set(args)
  set(depends)
  foreach(entry IN LISTS ARG_FILES)
    string(FIND "${entry}" "=" eq)
    string(SUBSTRING "${entry}" 0 ${eq} name)
    math(EXPR start "${eq} + 1")
    string(SUBSTRING "${entry}" ${start} -1 path)
    cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND args "${name}=${path}")
    list(APPEND depends "${path}")
  endforeach()
  # A cross-build's embedder is the build machine's own program, known by its file.
  get_target_property(imported tarvik-embed IMPORTED)
  set(tool tarvik-embed)
  if(imported)
    get_target_property(tool tarvik-embed IMPORTED_LOCATION)
  endif()
  add_custom_command(
    OUTPUT "${output}"
    COMMAND tarvik-embed "${output}" "${ARG_NAMESPACE}" "${ARG_FUNCTION}" ${args}
    DEPENDS ${tool} ${depends}
    COMMENT "Embedding ${ARG_FUNCTION}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
