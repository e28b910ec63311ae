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

  window.pairo = { ready: false, failed: null, storage: "pending", storing: false, stored: 0, progress: [],
                   musicLoaded: false,
                   command: function () { return '{"ok":false,"error":"the game has not started"}'; } };

  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
    fail("Pairo needs WebAssembly, which this browser does not offer. Try a current Chrome, Firefox or Safari.");
    return;
  }
  if (!hasWebGL()) {
    fail("Pairo needs WebGL, which this browser has turned off or does not offer.");
    return;
  }

  // The save folder is copied into the browser's storage file by file, in one transaction that is begun
  // at once (no read first), so a copy asked for as the page is hidden or closed is under way before the
  // page goes. Only files changed since the last copy that was kept are written; a refused copy is
  // written again with the next one. Each entry is what IDBFS itself keeps, so its load at start reads
  // them. window.pairo.stored counts the kept copies, so a test knows when a record has reached storage.
  const storeFolder = "/prefs";
  // path -> modification time (ms) and size of the copy the storage holds: a write of the same length
  // within the same millisecond as the last copy would go unseen until the next write.
  let keptTimes = {};
  const version = function (info) { return info.mtime.getTime() + ":" + info.size; };
  let pendingCopies = 0, copyRefused = "";
  function localFiles() {
    const files = {};
    FS.readdir(storeFolder).forEach(function (name) {
      if (name === "." || name === "..") return;
      const path = storeFolder + "/" + name;
      const info = FS.stat(path);
      if (FS.isFile(info.mode)) files[path] = info;
    });
    return files;
  }
  // The game is told when the storage refuses a copy and when it keeps one again.
  function copyAnswered(refusal) {
    if (refusal === copyRefused) return;
    copyRefused = refusal;
    if (refusal) console.error("prefs: the browser did not store the save file: " + refusal);
    Module.ccall("pairo_store_copy", null, ["string"], [refusal ? "the browser refused to store it (" + refusal + ")" : ""]);
  }
  function syncStore() {
    if (!window.pairo.ready || Module.pairoStorageRefused || Module.pairoReadOnly) return;
    const db = IDBFS.dbs[storeFolder];
    if (!db) {
      copyAnswered("no connection to it");
      return;
    }
    let files, changed;
    const gone = [];
    try {
      files = localFiles();
      changed = Object.keys(files).filter(function (p) { return keptTimes[p] !== version(files[p]); });
      Object.keys(keptTimes).forEach(function (p) { if (!files[p]) gone.push(p); });
    } catch (e) {
      copyAnswered(e.name || String(e));
      return;
    }
    if (!changed.length && !gone.length) return;
    let tx;
    try {
      tx = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
    } catch (e) {
      copyAnswered(e.name || String(e));
      return;
    }
    const kept = {};
    let thrown = "";
    ++pendingCopies;
    window.pairo.storing = true;
    const finished = function (refusal) {
      window.pairo.storing = --pendingCopies > 0;
      if (!refusal) {
        Object.assign(keptTimes, kept);
        gone.forEach(function (p) { delete keptTimes[p]; });
        window.pairo.stored++;
      }
      copyAnswered(refusal);
    };
    tx.oncomplete = function () { finished(""); };
    tx.onabort = function () { finished((tx.error && tx.error.name) || thrown || "the write was aborted"); };
    try {
      const store = tx.objectStore(IDBFS.DB_STORE_NAME);
      changed.forEach(function (p) {
        store.put({ timestamp: files[p].mtime, mode: files[p].mode, contents: FS.readFile(p) }, p);
        kept[p] = version(files[p]);
      });
      gone.forEach(function (p) { store.delete(p); });
      if (tx.commit) tx.commit();
    } catch (e) {
      // A transaction that has ended already reports through onabort; one still open is ended here.
      if (!thrown) thrown = e.name || String(e);
      try { tx.abort(); } catch (ignored) {}
    }
  }

  // One tab writes the browser's storage: it holds a Web Lock for as long as it lives. Another tab opened
  // meanwhile plays from what is stored but keeps nothing, and says so; a reload after the first tab has
  // gone makes it the writer. Without Web Locks (an insecure origin) there is no telling, and every tab
  // writes as before.
  function claimStore(done) {
    if (!navigator.locks || !navigator.locks.request) { done(true); return; }
    let answered = false;
    const answer = function (owner) { if (!answered) { answered = true; done(owner); } };
    navigator.locks.request("pairo-store", { ifAvailable: true }, function (lock) {
      answer(!!lock);
      if (lock) return new Promise(function () {});  // held until the page goes
    }).catch(function (e) {
      console.error("prefs: no lock on the storage (" + e + "); this tab writes it");
      answer(true);
    });
  }
  // Some private windows offer no IndexedDB at all (IDBFS would stop the program).
  function hasIndexedDB() {
    try {
      return typeof indexedDB !== "undefined" && !!indexedDB;
    } catch (e) {
      return false;
    }
  }

  // Browsers start sound only after a gesture, and full screen only inside one (the end of a touch, a
  // click or a key counts as one; the start of a touch does not). Full screen is asked by a touch on the
  // home screen itself (no card, no panel: never a tap meant for a button such as the consent's Accept),
  // and asked again there after a tab switch took it away, until the player leaves it themselves.
  let fullscreenWanted = true;
  function unlock(event) {
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio && audio.state === "suspended") audio.resume().catch(function () {});
    const touch = event.type === "touchend" || event.pointerType === "touch";
    const root = document.documentElement;
    if (touch && fullscreenWanted && root.requestFullscreen && !document.fullscreenElement &&
        Module._pairo_on_home && Module._pairo_on_home()) {
      root.requestFullscreen({ navigationUI: "hide" }).catch(function () {});
    }
  }
  // The settings' switch: on asks at once (the game calls it in the frame after the tap), off leaves it
  // and asks no more.
  window.pairo.fullScreen = function (on) {
    fullscreenWanted = on;
    const root = document.documentElement;
    if (on && !document.fullscreenElement && root.requestFullscreen)
      root.requestFullscreen({ navigationUI: "hide" }).catch(function (e) { console.log("full screen: " + e); });
    else if (!on && document.fullscreenElement) document.exitFullscreen().catch(function () {});
  };
  document.addEventListener("fullscreenchange", function () {
    if (!document.fullscreenElement && !document.hidden) fullscreenWanted = false;
  });

  // The screen stays on while a timed level plays (the game says when), released on pause.
  let wakeLock = null, keepOn = false;
  function keepScreenOn(on) {
    keepOn = !!on;
    window.pairo.screenKeptOn = keepOn;
    if (!navigator.wakeLock) return;
    if (keepOn && !wakeLock) {
      navigator.wakeLock.request("screen").then(function (lock) {
        if (!keepOn) { lock.release(); return; }
        wakeLock = lock;
        lock.addEventListener("release", function () { if (wakeLock === lock) wakeLock = null; });
      }).catch(function (e) { console.log("wake lock: " + e); });
    } else if (!keepOn && wakeLock) {
      const lock = wakeLock;
      wakeLock = null;
      lock.release();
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

  // The sound device at the rate the game mixes and its music is encoded at: the browser resamples to the
  // hardware's rate in its own audio thread, so the page's one thread never does. "playback" lets it take
  // larger buffers, waking less often. SDL takes a context it finds here.
  function soundContext() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return undefined;
    try {
      const context = new Context({ sampleRate: 44100, latencyHint: "playback" });
      // As SDL does with its own: where the browser lets sound start before a gesture, it starts.
      context.resume().catch(function () {});
      return context;
    } catch (e) {
      console.log("sound: " + e);
      return undefined;
    }
  }

  var Module = window.Module = {
    canvas: canvas,
    SDL2: { audioContext: soundContext() },
    preRun: [function () {
      // The save file lives in the browser's storage, read back before the game opens it.
      FS.mkdir(storeFolder);
      if (!hasIndexedDB()) {
        Module.pairoStorageRefused = "no IndexedDB";
        window.pairo.storage = "refused";
        return;
      }
      try {
        FS.mount(IDBFS, {}, storeFolder);
      } catch (e) {
        Module.pairoStorageRefused = String(e);
        window.pairo.storage = "refused";
        return;
      }
      addRunDependency("pairo-prefs");
      claimStore(function (owner) {
        FS.syncfs(true, function (err) {
          if (err) {
            Module.pairoStorageRefused = String(err);
            console.error("prefs: the browser refuses storage: " + err);
          } else {
            const files = localFiles();
            Object.keys(files).forEach(function (p) { keptTimes[p] = version(files[p]); });
          }
          if (!owner) Module.pairoReadOnly = true;
          window.pairo.storage = err ? "refused" : owner ? "ok" : "read-only";
          removeRunDependency("pairo-prefs");
        });
      });
    }],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.log(text); },
    // The bar only moves forward (a count of files still to come can grow as they are found).
    setStatus: function (text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) showProgress(Number(m[1]) / Number(m[2]));
    },
    monitorRunDependencies: function (left) {
      if (left === 0) showProgress(1);
    },
    pairoSyncStore: syncStore,
    pairoInset: function (side) { return insets[side]; },
    pairoStarted: function (music) {
      status.classList.add("hidden");
      window.pairo.command = function (line) { return Module.pairoCommand(line); };
      window.pairo.ready = true;
      canvas.focus();
      fetchMusic(music ? music.split(",") : []);
      keepOffline();
    },
    pairoFailed: fail,
    pairoLeave: leave,
    pairoKeepScreenOn: keepScreenOn,
    onAbort: function (what) { fail("Pairo stopped: " + what); },
  };
  window.addEventListener("pagehide", syncStore);
  // A hidden page may be discarded without an unload (phones do): what is stored is copied now.
  document.addEventListener("visibilitychange", function () { if (document.hidden) syncStore(); });

  let progress = 0;
  function showProgress(part) {
    if (!(part > progress)) return;
    progress = Math.min(1, part);
    fill.style.width = (100 * progress) + "%";
    window.pairo.progress.push(progress);
  }

  // The music loops come after the home screen, one after another, into the game's sound folder.
  function fetchMusic(names) {
    window.pairo.musicLoaded = names.length === 0;
    names.reduce(function (previous, name) {
      return previous.then(function () {
        return fetch("music/" + name + ".ogg").then(function (r) {
          if (!r.ok) throw new Error("HTTP " + r.status);
          return r.arrayBuffer();
        }).then(function (data) {
          FS.writeFile("/sounds/" + name + ".ogg", new Uint8Array(data));
          Module.ccall("pairo_clip_arrived", null, ["string"], [name]);
        }).catch(function (e) { console.log("music " + name + ": " + e); });
      });
    }, Promise.resolve()).then(function () { window.pairo.musicLoaded = true; });
  }

  // The phone's Back: one history entry of our own catches it. In the game it is Escape (pause, close a
  // panel, back to Home) and the entry is laid again; on Home with nothing to close it leaves the page.
  // The entry is laid at a gesture: Chromium skips entries a page adds before the player touches it.
  let backTrap = false, leaving = false;
  function layBackTrap() {
    if (backTrap || leaving || !window.pairo.ready) return;
    backTrap = true;
    history.pushState({ pairo: "back" }, "");
  }
  function leave() {
    leaving = true;
    backTrap = false;
    history.back();
  }
  window.addEventListener("popstate", function () {
    if (!backTrap || leaving) return;
    backTrap = false;
    if (Module._pairo_back && Module._pairo_back()) layBackTrap();
    else leave();
  });
  ["touchend", "pointerup", "keydown"].forEach(function (type) {
    window.addEventListener(type, layBackTrap, { capture: true, passive: true });
  });

  // The service worker keeps this build for offline play (registered once the game runs, so its copies
  // come from what the page has just downloaded). A newer build waits until the player reloads into it.
  const update = document.getElementById("update");
  function offerUpdate(worker) {
    window.pairo.updateReady = true;
    update.hidden = false;
    update.onclick = function () {
      update.disabled = true;
      worker.postMessage("take-over");
    };
  }
  function keepOffline() {
    if (!("serviceWorker" in navigator) || !window.isSecureContext) return;
    const hadController = !!navigator.serviceWorker.controller;
    let reloading = false;
    navigator.serviceWorker.addEventListener("controllerchange", function () {
      if (!hadController || reloading) return;  // the first copy only takes the page over
      reloading = true;
      location.reload();
    });
    navigator.serviceWorker.register("sw.js").then(function (registration) {
      if (registration.waiting && navigator.serviceWorker.controller) offerUpdate(registration.waiting);
      registration.addEventListener("updatefound", function () {
        const worker = registration.installing;
        worker.addEventListener("statechange", function () {
          if (worker.state === "installed" && navigator.serviceWorker.controller) offerUpdate(worker);
        });
      });
    }).catch(function (e) { console.log("offline copy: " + e); });
  }

  const script = document.createElement("script");
  script.src = "pairo.js";
  script.onerror = function () { fail("The game could not be downloaded. Check the connection and reload."); };
  document.body.appendChild(script);
})();
