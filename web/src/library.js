// JavaScript pieces the page's program links with.
mergeInto(LibraryManager.library, {
  // The helpers our own SDL build calls (the packaged port would pull these in itself).
  pairo_sdl_deps__deps: ['$autoResumeAudioContext', '$dynCall'],
  pairo_sdl_deps: function() {},
  // The canvas keeps its picture between frames, so a frame may draw only what changed (SdlRenderer's
  // kept picture); asked before SDL makes the WebGL context.
  pairo_keep_drawing_buffer__deps: ['$EGL'],
  pairo_keep_drawing_buffer: function() { EGL.contextAttributes.preserveDrawingBuffer = true; },
  // A page has no shared libraries: looking one up finds nothing (the default stub aborts instead).
  _dlopen_js: function(filename, flag) { return 0; },
  _dlsym_js: function(handle, symbol) { return 0; },
});
