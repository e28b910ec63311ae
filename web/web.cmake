# The browser build (configured by `make web` with emcmake): the game's sources with the browser's entry
# point and services, linked to the libraries scripts/build-web-libs put in the build folder, with the
# assets, sounds and fonts packed beside the .wasm and our own page.
set(WEB_FLAGS -mtail-call)  # tasks hand over to child tasks by symmetric transfer
add_compile_options(${WEB_FLAGS} -Wno-deprecated-experimental-coroutine)

# The synthesiser runs under node at build time, writing the clips into the build tree.
add_executable(pairo_synth tools/synth/main.cpp)
# Compiled at once: node's fetch cannot read the .wasm from a path.
target_link_options(pairo_synth PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sWASM_ASYNC_COMPILATION=0)
set(PAIRO_SOUND_DIR ${CMAKE_BINARY_DIR}/sounds)
add_custom_command(
  OUTPUT ${PAIRO_SOUND_DIR}/.stamp
  COMMAND node $<TARGET_FILE:pairo_synth> ${PAIRO_SOUND_DIR}  # node itself: the default emulator passes an option node 20 refuses
  COMMAND ${CMAKE_COMMAND} -E touch ${PAIRO_SOUND_DIR}/.stamp
  DEPENDS pairo_synth
  COMMENT "Synthesising sound clips")
add_custom_target(pairo_sounds ALL DEPENDS ${PAIRO_SOUND_DIR}/.stamp)

# Emoji the assets draw, cut from the colour emoji font so the page carries only those.
set(PAIRO_EMOJI_FONT ${CMAKE_BINARY_DIR}/fonts/NotoColorEmoji.ttf)
file(GLOB_RECURSE WEB_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
add_custom_command(
  OUTPUT ${PAIRO_EMOJI_FONT}
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/web/subset_emoji.py ${CMAKE_SOURCE_DIR}/assets ${CMAKE_SOURCE_DIR}/src
          ${PAIRO_EMOJI_FONT}
  DEPENDS ${WEB_ASSET_FILES} ${CMAKE_SOURCE_DIR}/web/subset_emoji.py
  COMMENT "Cutting the emoji the game draws from the colour emoji font")
add_custom_target(pairo_emoji ALL DEPENDS ${PAIRO_EMOJI_FONT})

file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS src/engine/*.cpp)
add_library(pairo_engine STATIC ${ENGINE_SOURCES})
target_include_directories(pairo_engine PUBLIC src)
target_link_libraries(pairo_engine PUBLIC nlohmann_json::nlohmann_json PRIVATE PkgConfig::SDL2 PkgConfig::SQLITE3 box2d::box2d)
# The page's virtual file system holds the assets and clips at these paths.
target_compile_definitions(pairo_engine PUBLIC PAIRO_SOURCE_ASSETS="/assets" PAIRO_SOUND_DIR="/sounds")

file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS
  src/board/*.cpp src/game/*.cpp src/progress/*.cpp src/ads/*.cpp src/scene_scripts/*.cpp)
add_library(pairo_game STATIC ${GAME_SOURCES} src/app/script_registry.cpp)
target_link_libraries(pairo_game PUBLIC pairo_engine)

file(GLOB APP_SOURCES CONFIGURE_DEPENDS src/app/*.cpp)
list(REMOVE_ITEM APP_SOURCES ${CMAKE_SOURCE_DIR}/src/app/script_registry.cpp ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS web/src/*.cpp)
add_executable(pairo ${APP_SOURCES} ${WEB_SOURCES})
set(PAIRO_WEB_OUT ${CMAKE_BINARY_DIR}/.. CACHE PATH "Folder the page is written to")
set_target_properties(pairo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PAIRO_WEB_OUT} SUFFIX .js)
target_include_directories(pairo PRIVATE web/src)
target_link_libraries(pairo PRIVATE pairo_game PkgConfig::SDL2)

set(FONT_DIR /usr/share/fonts/truetype)
target_link_options(pairo PRIVATE ${WEB_FLAGS}
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1
  -lidbfs.js
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/src/sdl_deps.js" -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=pairo_sdl_deps
  -sEXPORTED_FUNCTIONS=_main,_pairo_command
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,FS,IDBFS,addRunDependency,removeRunDependency
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${PAIRO_SOUND_DIR}@/sounds"
  "SHELL:--preload-file ${PAIRO_EMOJI_FONT}@${FONT_DIR}/noto/NotoColorEmoji.ttf"
  "SHELL:--preload-file ${FONT_DIR}/dejavu/DejaVuSans.ttf@${FONT_DIR}/dejavu/DejaVuSans.ttf"
  "SHELL:--preload-file ${FONT_DIR}/dejavu/DejaVuSans-Bold.ttf@${FONT_DIR}/dejavu/DejaVuSans-Bold.ttf")
add_dependencies(pairo pairo_sounds pairo_emoji)

# Our page beside the program.
add_custom_command(TARGET pairo POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/page/index.html ${CMAKE_SOURCE_DIR}/web/page/page.js
          $<TARGET_FILE_DIR:pairo>)
