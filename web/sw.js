// The page's service worker: keeps one build's files, all of them, so that
// the game starts again without a network. Each build's files live in a
// cache named for that build's content, filled whole before it is used; a
// newer build's worker takes over once its own cache is full and drops the
// older ones, so a player never runs one build's page on another's files.
'use strict';

// Written by scripts/web_pack.sh: the build's name and each file's SHA-256.
const BUILD = '@BUILD@';
const FILES = @FILES_JSON@;
const CACHE = 'zumbelo-' + BUILD;

async function sha256(buffer) {
  const digest = await crypto.subtle.digest('SHA-256', buffer);
  return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
}

// All or nothing: a file that cannot be fetched, or that is not this
// build's (the host changed under way), fails the install, and the worker
// before this one stays in charge.
async function keepBuild() {
  const cache = await caches.open(CACHE);
  await Promise.all(Object.keys(FILES).map(async (name) => {
    const response = await fetch(name + '?v=' + BUILD, { cache: 'no-cache' });
    if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
    const body = await response.arrayBuffer();
    if (await sha256(body) !== FILES[name]) throw new Error(name + ' is not of build ' + BUILD);
    await cache.put(name, new Response(body, { headers: response.headers }));
  }));
}

self.addEventListener('install', (event) => {
  event.waitUntil(keepBuild().then(() => self.skipWaiting()).catch(async (error) => {
    await caches.delete(CACHE);
    throw error;
  }));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('zumbelo-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// This build's files from its cache. A page asks for its files under its
// own build's name; another build's files are no longer kept, and taking
// them from the network could mix two builds, so that page is told to
// load again.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const path = url.pathname.slice(scope.pathname.length);
  const name = request.mode === 'navigate' && path === '' ? 'index.html' : path;
  if (!(name in FILES)) return;
  const build = url.searchParams.get('v');
  if (build !== null && build !== BUILD) {
    event.respondWith(new Response('This page is of another build of the game: reload it.',
                                   { status: 409, statusText: 'Another build' }));
    return;
  }
  event.respondWith((async () => {
    const kept = await caches.match(name, { cacheName: CACHE });
    return kept || fetch(request);
  })());
});
