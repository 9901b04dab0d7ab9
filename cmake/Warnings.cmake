# Our own targets build warning-free; third-party headers are included as SYSTEM.
add_library(pelorin_options INTERFACE)
target_compile_options(pelorin_options INTERFACE -Wall -Wextra -Werror)
if(PELORIN_FUZZ)
  # Coverage for libFuzzer everywhere; only the fuzz targets link its main. Line tables are
  # enough for the sanitizers' reports and keep the build short.
  target_compile_options(pelorin_options INTERFACE -gline-tables-only -fsanitize=fuzzer-no-link,address,undefined
                                                   -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(pelorin_options INTERFACE -fsanitize=address,undefined)
elseif(PELORIN_SANITIZE)
  target_compile_options(pelorin_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                   -fno-sanitize-recover=undefined)
  target_link_options(pelorin_options INTERFACE -fsanitize=address,undefined)
endif()

# Adds a library or executable from every source under the given folders.
function(pelorin_sources out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
