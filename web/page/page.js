// The page around the game: checks what the browser can do, shows the loading progress, mounts the
// browser's storage for the preference store before the game starts, unlocks sound and full screen on
// the first gesture, and offers window.pairo.command for tests.
"use strict";
(function () {
  const status = document.getElementById("status");
  const message = document.getElementById("message");
  const fill = document.getElementById("fill");
  const canvas = document.getElementById("canvas");

  function fail(text) {
    status.classList.remove("hidden");
    status.classList.add("failed");
    message.textContent = text;
    window.pairo.failed = text;
  }

  function hasWebGL() {
    try {
      const probe = document.createElement("canvas");
      return !!(probe.getContext("webgl") || probe.getContext("experimental-webgl"));
    } catch (e) {
      return false;
    }
  }

  window.pairo = { ready: false, failed: null, storage: "pending", storing: false, stored: 0,
                   command: function () { return '{"ok":false,"error":"the game has not started"}'; } };

  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
    fail("Pairo needs WebAssembly, which this browser does not offer. Try a current Chrome, Firefox or Safari.");
    return;
  }
  if (!hasWebGL()) {
    fail("Pairo needs WebGL, which this browser has turned off or does not offer.");
    return;
  }

  // One write to the browser's storage at a time; a write asked for meanwhile follows it.
  // window.pairo.stored counts the finished ones, so a test knows when a record has reached the storage.
  let syncing = false, syncAgain = false;
  function syncStore() {
    if (Module.pairoStorageRefused) return;
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    window.pairo.storing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error("prefs: the browser did not store the save file: " + err);
      else window.pairo.stored++;
      if (syncAgain) { syncAgain = false; syncStore(); }
      else window.pairo.storing = false;
    });
  }

  // Browsers start sound only after a gesture, and full screen only inside one (the end of a touch, a
  // click or a key counts as one; the start of a touch does not). Only a touch asks for full screen.
  let askedFullscreen = false;
  function unlock(event) {
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio && audio.state === "suspended") audio.resume().catch(function () {});
    const touch = event.type === "touchend" || event.pointerType === "touch";
    const root = document.documentElement;
    if (touch && !askedFullscreen && root.requestFullscreen && !document.fullscreenElement) {
      askedFullscreen = true;
      root.requestFullscreen({ navigationUI: "hide" }).catch(function () {});
    }
  }
  ["touchend", "pointerup", "keydown"].forEach(function (type) {
    window.addEventListener(type, unlock, { capture: true, passive: true });
  });
  // No page zoom by double tap or pinch, no scrolling by drag.
  document.addEventListener("touchmove", function (e) { e.preventDefault(); }, { passive: false });
  document.addEventListener("dblclick", function (e) { e.preventDefault(); }, { passive: false });
  document.addEventListener("gesturestart", function (e) { e.preventDefault(); }, { passive: false });

  // The browser's safe-area insets (a notch, rounded corners, the home indicator), read from a hidden
  // probe padded by env() whenever the page's box changes, in drawing-buffer pixels; the game takes them
  // each frame. The --pairo-inset-* properties stand in for a notch where there is none (tests).
  const insetProbe = document.createElement("div");
  insetProbe.style.cssText = "position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;" +
    "padding:var(--pairo-inset-top,env(safe-area-inset-top,0px)) var(--pairo-inset-right,env(safe-area-inset-right,0px)) " +
    "var(--pairo-inset-bottom,env(safe-area-inset-bottom,0px)) var(--pairo-inset-left,env(safe-area-inset-left,0px))";
  document.body.appendChild(insetProbe);
  let insets = [0, 0, 0, 0];
  function readInsets() {
    const style = getComputedStyle(insetProbe);
    const ratio = window.devicePixelRatio || 1;
    insets = ["paddingLeft", "paddingTop", "paddingRight", "paddingBottom"].map(function (side) {
      return (parseFloat(style[side]) || 0) * ratio;
    });
  }
  readInsets();
  window.addEventListener("resize", readInsets);
  window.addEventListener("orientationchange", readInsets);

  var Module = window.Module = {
    canvas: canvas,
    preRun: [function () {
      // The save file lives in the browser's storage, read back before the game opens it.
      FS.mkdir("/prefs");
      try {
        FS.mount(IDBFS, {}, "/prefs");
      } catch (e) {
        Module.pairoStorageRefused = String(e);
        return;
      }
      addRunDependency("pairo-prefs");
      FS.syncfs(true, function (err) {
        if (err) {
          Module.pairoStorageRefused = String(err);
          console.error("prefs: the browser refuses storage: " + err);
        }
        window.pairo.storage = err ? "refused" : "ok";
        removeRunDependency("pairo-prefs");
      });
    }],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.log(text); },
    setStatus: function (text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) fill.style.width = (100 * Number(m[1]) / Number(m[2])) + "%";
    },
    monitorRunDependencies: function (left) {
      if (left === 0) fill.style.width = "100%";
    },
    pairoSyncStore: syncStore,
    pairoInset: function (side) { return insets[side]; },
    pairoStarted: function () {
      status.classList.add("hidden");
      window.pairo.command = function (line) { return Module.ccall("pairo_command", "string", ["string"], [String(line)]); };
      window.pairo.ready = true;
      canvas.focus();
    },
    pairoFailed: fail,
    onAbort: function (what) { fail("Pairo stopped: " + what); },
  };
  window.addEventListener("pagehide", syncStore);

  const script = document.createElement("script");
  script.src = "pairo.js";
  script.onerror = function () { fail("The game could not be downloaded. Check the connection and reload."); };
  document.body.appendChild(script);
})();
