# The browser build, included by CMakeLists.txt when `make web` configures with emcmake. The game's
# libraries are the native build's; pairo_web_page() then makes the page's program: the browser's entry
# point and services (web/src), linked to the libraries scripts/build-web-libs put in the build folder,
# with the assets, clips and fonts packed beside the .wasm, and our own page.
set(WEB_FLAGS -mtail-call)  # tasks hand over to child tasks by symmetric transfer
add_compile_options(${WEB_FLAGS} -Wno-deprecated-experimental-coroutine)
# The synthesiser runs under node itself at build time: the default emulator passes an option node 20 refuses.
set(CMAKE_CROSSCOMPILING_EMULATOR node)

# The fonts cut down to what the game draws (the emoji of the assets, Latin text and symbols), so the page
# carries only those.
set(PAIRO_WEB_FONTS ${CMAKE_BINARY_DIR}/fonts)
file(GLOB_RECURSE WEB_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
add_custom_command(
  OUTPUT ${PAIRO_WEB_FONTS}/NotoColorEmoji.ttf ${PAIRO_WEB_FONTS}/DejaVuSans.ttf ${PAIRO_WEB_FONTS}/DejaVuSans-Bold.ttf
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/web/subset_fonts.py ${CMAKE_SOURCE_DIR}/assets ${CMAKE_SOURCE_DIR}/src
          ${PAIRO_WEB_FONTS}
  DEPENDS ${WEB_ASSET_FILES} ${CMAKE_SOURCE_DIR}/web/subset_fonts.py
  COMMENT "Cutting the fonts down to what the game draws")
add_custom_target(pairo_fonts ALL DEPENDS ${PAIRO_WEB_FONTS}/NotoColorEmoji.ttf)

function(pairo_web_page)
  # It writes real files under node, and is compiled at once: node's fetch cannot read a .wasm by path.
  target_link_options(pairo_synth PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sWASM_ASYNC_COMPILATION=0)
  # The page's file system holds the assets and clips at these paths (packed below).
  set(paths PAIRO_SOURCE_ASSETS="/assets" PAIRO_SOUND_DIR="/sounds")
  set_property(TARGET pairo_engine PROPERTY COMPILE_DEFINITIONS ${paths})
  set_property(TARGET pairo_engine PROPERTY INTERFACE_COMPILE_DEFINITIONS ${paths})

  file(GLOB WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/src/*.cpp)
  add_executable(pairo ${WEB_SOURCES})
  target_include_directories(pairo PRIVATE ${CMAKE_SOURCE_DIR}/web/src)
  target_link_libraries(pairo PRIVATE pairo_app PkgConfig::SDL2)
  set(PAIRO_WEB_OUT ${CMAKE_BINARY_DIR}/.. CACHE PATH "Folder the page is written to")
  set_target_properties(pairo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PAIRO_WEB_OUT} SUFFIX .js)
  set(PAIRO_MUSIC_NAMES ${CMAKE_BINARY_DIR}/music-later.txt)
  add_custom_command(
    OUTPUT ${PAIRO_MUSIC_NAMES}
    COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/web/split_music.py ${PAIRO_SOUND_DIR} ${PAIRO_WEB_OUT}/music
            ${PAIRO_MUSIC_NAMES}
    DEPENDS ${PAIRO_SOUND_DIR}/.stamp ${CMAKE_SOURCE_DIR}/web/split_music.py
    COMMENT "Putting the music apart, to come after the start")
  add_custom_target(pairo_music DEPENDS ${PAIRO_MUSIC_NAMES})
  add_dependencies(pairo_music pairo_sounds)  # one run of the synthesiser, not one for each

  set(FONT_DIR /usr/share/fonts/truetype)
  target_link_options(pairo PRIVATE ${WEB_FLAGS}
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1
    -lidbfs.js
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/src/library.js" -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=pairo_sdl_deps
    -sEXPORTED_FUNCTIONS=_main,_pairo_command,_pairo_store_copy,_pairo_back,_pairo_on_home,_pairo_clip_arrived,_pairo_share_settled
    -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,FS,IDBFS,addRunDependency,removeRunDependency
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    # the music is fetched after the start (split_music.py); the game hears of it by name
    "SHELL:--preload-file ${PAIRO_SOUND_DIR}@/sounds" "SHELL:--exclude-file *.ogg"
    "SHELL:--preload-file ${PAIRO_MUSIC_NAMES}@/music-later.txt"
    # the renderer looks for the fonts where Debian puts them
    "SHELL:--preload-file ${PAIRO_WEB_FONTS}/NotoColorEmoji.ttf@${FONT_DIR}/noto/NotoColorEmoji.ttf"
    "SHELL:--preload-file ${PAIRO_WEB_FONTS}/DejaVuSans.ttf@${FONT_DIR}/dejavu/DejaVuSans.ttf"
    "SHELL:--preload-file ${PAIRO_WEB_FONTS}/DejaVuSans-Bold.ttf@${FONT_DIR}/dejavu/DejaVuSans-Bold.ttf")
  set_property(TARGET pairo APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/src/library.js ${WEB_ASSET_FILES}
               ${PAIRO_MUSIC_NAMES})
  add_dependencies(pairo pairo_sounds pairo_fonts pairo_music)
  # Our page beside the program, its icons drawn from the game's pictures, then the service worker
  # versioned by the hash of it all and a gzip and brotli copy of each file (web/finish_site.py).
  set(PAIRO_WEB_ICON ${PAIRO_WEB_OUT}/icons/icon-512.png)
  add_custom_command(
    OUTPUT ${PAIRO_WEB_ICON}
    COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/web/make_icons.py ${PAIRO_WEB_OUT}/icons
    DEPENDS ${CMAKE_SOURCE_DIR}/web/make_icons.py
    COMMENT "Drawing the page's icons")
  set(PAGE_FILES ${CMAKE_SOURCE_DIR}/web/page/index.html ${CMAKE_SOURCE_DIR}/web/page/page.js
                 ${CMAKE_SOURCE_DIR}/web/page/manifest.webmanifest)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/site.stamp
    COMMAND ${CMAKE_COMMAND} -E copy ${PAGE_FILES} ${PAIRO_WEB_OUT}
    COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/web/finish_site.py ${PAIRO_WEB_OUT} ${CMAKE_SOURCE_DIR}/web/page/sw.js
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/site.stamp
    DEPENDS pairo ${PAIRO_WEB_ICON} ${PAGE_FILES} ${CMAKE_SOURCE_DIR}/web/page/sw.js ${CMAKE_SOURCE_DIR}/web/finish_site.py
    COMMENT "Finishing the page: service worker and compressed copies")
  add_custom_target(pairo_site ALL DEPENDS ${CMAKE_BINARY_DIR}/site.stamp)
endfunction()
