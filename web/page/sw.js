// The page's service worker: every file of one build kept in one cache, so that the game starts
// offline after the first visit. The build writes its version below; a new build is a new worker,
// which the browser installs beside the running page and which serves the next start.
'use strict';
const kVersion = 'QUORVEX_BUILD';
const kCache = 'quorvex-' + kVersion;
const kFiles = ['./', 'index.html', 'assets.js', 'assets.data', 'quorvex.js', 'quorvex.wasm',
                'icon.png', 'icon-192.png', 'icon-512.png', 'manifest.webmanifest'];

// The files come through the browser's HTTP cache, revalidated with the server ('no-cache'): on
// the first visit the page has just fetched them, and a server that names its versions (ETag,
// Last-Modified) answers "not modified" instead of sending them again. A changed file comes new.
self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache)
    .then((cache) => cache.addAll(kFiles.map((file) => new Request(file, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('quorvex-') && name !== kCache)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The build's own files from the cache (URL parameters aside), anything else from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(kCache)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((cached) => cached || fetch(request)));
});
