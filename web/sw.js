// The service worker: keeps the whole game for offline play after the first visit. Every
// build stamps its own version and file list here (web/stamp.cmake), so a new build is a
// new worker: it fetches the new files into a cache of its own, takes over at once and
// drops the old cache. Requests are answered from the cache, and from the network only
// for what the cache does not hold.
'use strict';
const VERSION = '@VERSION@';
const CACHE = 'zestrel-' + VERSION;
const FILES = [@FILES@];

self.addEventListener('install', event => {
  event.waitUntil(caches.open(CACHE)
    .then(cache => cache.addAll(FILES.map(f => new Request(f, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(keys => Promise.all(keys.filter(k => k.startsWith('zestrel-') && k !== CACHE).map(k => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE)
    .then(cache => cache.match(request, { ignoreSearch: true }))
    .then(found => found || fetch(request)));
});

self.addEventListener('message', event => {
  if (event.data === 'version') event.source.postMessage({ version: VERSION });
});
