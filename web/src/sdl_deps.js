// The JavaScript helpers our own SDL build calls (the packaged port would pull these in itself).
mergeInto(LibraryManager.library, {
  pairo_sdl_deps__deps: ['$autoResumeAudioContext', '$dynCall'],
  pairo_sdl_deps: function() {},
});
