# Strict, reproducible floating point: no fast-math, no fused contractions.
add_compile_options(-ffp-contract=off -fno-fast-math)
# GCC 12's -O2 flow warnings report false hits inside the standard library (std::string, std::sort on
# small arrays); the sanitizer run of CI checks those accesses for real.
set(SCRAPBOT_WARNINGS -Wall -Wextra -Wno-restrict -Wno-array-bounds -Wno-stringop-overflow)
if(SCRAPBOT_WERROR)
  list(APPEND SCRAPBOT_WARNINGS -Werror)
endif()

if(SCRAPBOT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# A module is the static library of one source folder, named after its path
# (engine/servers/physics -> engine_servers_physics). Tests under tests/<path>/ link it.
function(scrapbot_module path)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  string(REPLACE "/" "_" name "${path}")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${path}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${SCRAPBOT_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()
