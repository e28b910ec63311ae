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
    // The bar only moves forward (a count of files still to come can grow as they are found).
    setStatus: function (text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) showProgress(Number(m[1]) / Number(m[2]));
    },
    monitorRunDependencies: function (left) {
      if (left === 0) showProgress(1);
    },
    pairoSyncStore: syncStore,
    pairoStarted: function (music) {
      status.classList.add("hidden");
      window.pairo.command = function (line) { return Module.ccall("pairo_command", "string", ["string"], [String(line)]); };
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
