# The browser build of `holdline`: holdline.js and holdline.wasm beside the page (web/index.html),
# all in the build folder, so any static file server can serve that one folder. The fonts, cut to
# the characters the game draws, are built into the program at the path the window looks in.
set_target_properties(holdline PROPERTIES SUFFIX ".js")
# index.html?bench=1: the large world of bench/frame_cost in the page.
target_sources(holdline PRIVATE ${CMAKE_SOURCE_DIR}/bench/web/page_bench.cpp)
target_include_directories(holdline PRIVATE ${CMAKE_SOURCE_DIR}/bench)

# Debian's python, which has python3-fonttools, whatever python is first on PATH.
find_program(HOLDLINE_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(font_folder /usr/share/fonts/truetype/dejavu)
set(cut_fonts ${CMAKE_BINARY_DIR}/fonts/DejaVuSans.ttf ${CMAKE_BINARY_DIR}/fonts/DejaVuSans-Bold.ttf)
file(GLOB_RECURSE font_text_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h
     ${CMAKE_SOURCE_DIR}/data/*.json)
add_custom_command(OUTPUT ${cut_fonts}
  COMMAND ${HOLDLINE_DEBIAN_PYTHON} ${CMAKE_SOURCE_DIR}/scripts/subset-fonts.py ${CMAKE_SOURCE_DIR}
          ${CMAKE_BINARY_DIR}/fonts ${font_folder}/DejaVuSans.ttf ${font_folder}/DejaVuSans-Bold.ttf
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/subset-fonts.py ${font_text_sources}
  COMMENT "Cutting the fonts to the game's characters" VERBATIM)
add_custom_target(holdline_web_fonts DEPENDS ${cut_fonts})
add_dependencies(holdline holdline_web_fonts)

configure_file(${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
set(pre_js ${CMAKE_SOURCE_DIR}/web/pre.js)
set(library_functions ${CMAKE_BINARY_DIR}/web-library-functions.json)
file(WRITE ${library_functions} [=[["$autoResumeAudioContext", "$dynCall"]]=])
target_link_options(holdline PRIVATE
  -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  # SDL's audio resumes the browser's audio context on the first gesture with this helper (a
  # file, as the shell would take the names' $ for its own).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${library_functions}
  # For web/pre.js's Module.holdlinePointOf.
  -sEXPORTED_RUNTIME_METHODS=ccall
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_holdline_page_point
  --pre-js ${pre_js}
  --embed-file ${CMAKE_BINARY_DIR}/fonts@${font_folder})
set_property(TARGET holdline APPEND PROPERTY LINK_DEPENDS ${pre_js} ${cut_fonts})
