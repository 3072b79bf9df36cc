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

# The heavy headers nearly every file includes (JSON, the engine's glm setup), parsed once per
# target instead of once per file; targets add their own (Bullet, GoogleTest, Google Benchmark).
# Off by default: each target writes its own ~120 MB header image, and builds with ccache gain little.
option(SCRAPBOT_PCH "Precompile the heavy library headers" OFF)
if(SCRAPBOT_PCH)
  # Inlined through the precompiled std::string, GCC 12 reports more false over-reads.
  list(APPEND SCRAPBOT_WARNINGS -Wno-stringop-overread)
endif()
set(SCRAPBOT_PCH_HEADERS <nlohmann/json.hpp> ${PROJECT_SOURCE_DIR}/engine/core/Math.h
    <functional> <map> <memory> <optional> <string> <string_view> <unordered_map> <vector>)
function(scrapbot_precompile target)
  if(SCRAPBOT_PCH)
    target_precompile_headers(${target} PRIVATE ${SCRAPBOT_PCH_HEADERS} ${ARGN})
  endif()
endfunction()

# A module is the static library of one source folder, named after its path
# (engine/servers/physics -> engine_servers_physics). Tests under tests/<path>/ link it.
function(scrapbot_module path)
  cmake_parse_arguments(ARG "" "" "DEPS;PCH" ${ARGN})
  string(REPLACE "/" "_" name "${path}")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${path}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${SCRAPBOT_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    scrapbot_precompile(${name} ${ARG_PCH})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()
