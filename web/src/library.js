// JavaScript pieces the page's program links with.
mergeInto(LibraryManager.library, {
  // The helpers our own SDL build calls (the packaged port would pull these in itself), and the page's
  // way in for driver lines.
  pairo_sdl_deps__deps: ['$autoResumeAudioContext', '$dynCall', '$pairoCommand'],
  pairo_sdl_deps: function() {},
  // window.pairo.command(line): the line goes through the heap with its length (ccall puts a string on
  // the stack, which a long line overruns, and a C string would end at a NUL the driver must see). A line
  // past the driver's cap is cut one byte past it, so the driver still refuses it and no more is copied.
  $pairoCommand__deps: ['malloc', 'free'],
  $pairoCommand__postset: 'Module["pairoCommand"] = pairoCommand;',
  $pairoCommand: function(line) {
    line = String(line);
    var most = _pairo_command_max_bytes() + 1;
    if (line.length > most) line = line.slice(0, most);
    var size = lengthBytesUTF8(line);
    var at = _malloc(size + 1);
    if (!at) return '{"ok":false,"error":"no memory for the command line"}';
    try {
      stringToUTF8(line, at, size + 1);
      return UTF8ToString(_pairo_command(at, size));
    } finally {
      _free(at);
    }
  },
  // The canvas keeps its picture between frames, so a frame may draw only what changed (SdlRenderer's
  // kept picture); asked before SDL makes the WebGL context.
  pairo_keep_drawing_buffer__deps: ['$EGL'],
  pairo_keep_drawing_buffer: function() { EGL.contextAttributes.preserveDrawingBuffer = true; },
  // A page has no shared libraries: looking one up finds nothing (the default stub aborts instead).
  _dlopen_js: function(filename, flag) { return 0; },
  _dlsym_js: function(handle, symbol) { return 0; },
});
