# The SDL2_image and SDL2_mixer builds the game needs: PNG alone, and WAV with Ogg Vorbis (the music, by
# the mixer's own stb_vorbis, no other library), for the desktop's static libraries
# (scripts/build-codec-libs) and the web build (scripts/build-web-libs). Sourced, not run.

sdl2_image_png_only=(
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF
  -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF
  -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF
  -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
)
sdl2_mixer_wav_ogg=(
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF
  -DSDL2MIXER_WAVE=ON -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_CMD=OFF
)

# Their CMake files write a pkg-config file only for shared builds; the game finds them through one.
write_pc() {  # write_pc PREFIX NAME VERSION LIBS
    mkdir -p "$1/lib/pkgconfig"
    printf 'prefix=%s\nName: %s\nDescription: %s, static\nVersion: %s\nLibs: -L${prefix}/lib %s\nCflags: -I${prefix}/include -I${prefix}/include/SDL2\n' \
        "$1" "$2" "$2" "$3" "$4" >"$1/lib/pkgconfig/$2.pc"
}
