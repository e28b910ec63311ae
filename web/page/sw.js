// The page's service worker: keeps one copy of the build in the cache named after its content, serves the
// page from it (offline too), and drops the copies of older builds once a new one takes over. The build
// fills in VERSION (a hash of the files) and FILES (web/finish_site.py).
"use strict";
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "pairo-" + VERSION;

self.addEventListener("install", (event) => {
  // Each file checked with the server, so the copy is this build's; what the page has just downloaded
  // comes from the browser's cache after a 304.
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: "no-cache" })))));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("pairo-") && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The page asks a waiting build to take over when the player chooses to reload.
self.addEventListener("message", (event) => {
  if (event.data === "take-over") self.skipWaiting();
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request))));
});
