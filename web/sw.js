// The page's service worker: fills one build's copy with all its files, so that
// the game starts again without a network. Each build's files live in a
// cache named for that build's content, filled whole before it is used; a
// newer build's worker takes over once its own cache is full and drops the
// older ones, so a player never runs one build's page on another's files.
// A kept file is checked against the build each time it is served: a copy
// damaged on the device is dropped, and the build is fetched again.
'use strict';

// Written by scripts/web_pack.sh: the build's name and each file's SHA-256.
const BUILD = '@BUILD@';
const FILES = @FILES_JSON@;
const CACHE = 'zumbelo-' + BUILD;
// The header of a file served from the network because the kept copy was
// damaged, naming the damaged file; the page reads it to say so.
const DROPPED = 'Zumbelo-Copy-Dropped';

async function sha256(buffer) {
  const digest = await crypto.subtle.digest('SHA-256', buffer);
  return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
}

// One file of this build from the network, checked; throws when it cannot
// be fetched or is not this build's (the host changed under way).
async function fetchChecked(name) {
  const response = await fetch(name + '?v=' + BUILD, { cache: 'no-cache' });
  if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
  const body = await response.arrayBuffer();
  if (await sha256(body) !== FILES[name]) throw new Error(name + ' is not of build ' + BUILD);
  return new Response(body, { headers: response.headers });
}

// Fills this build's cache with the files it lacks. All or nothing: a file
// that fails leaves the cache without it, and the caller drops the rest.
async function fillCopy() {
  const cache = await caches.open(CACHE);
  const kept = new Set((await cache.keys()).map((r) => new URL(r.url).pathname));
  await Promise.all(Object.keys(FILES).map(async (name) => {
    if (kept.has(new URL(name, self.registration.scope).pathname)) return;
    await cache.put(name, await fetchChecked(name));
  }));
}

self.addEventListener('install', (event) => {
  event.waitUntil(fillCopy().then(() => self.skipWaiting()).catch(async (error) => {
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

// The page, once its game runs, asks for the copy to be made whole again
// after a damaged one was dropped: by then its own downloads are over, and
// the browser's HTTP cache holds most of what is fetched.
let refilling = null;
self.addEventListener('message', (event) => {
  if (!event.data || event.data.fill !== BUILD) return;
  if (!refilling) {
    refilling = fillCopy().catch(() => caches.delete(CACHE)).finally(() => {
      refilling = null;
    });
  }
  event.waitUntil(refilling);
});

// A kept file, checked against the build; null when there is none, or when
// it was damaged, in which case the whole copy is dropped.
async function keptFile(name) {
  const kept = await caches.match(name, { cacheName: CACHE });
  if (!kept) return null;
  const body = await kept.arrayBuffer();
  if (await sha256(body) === FILES[name]) return new Response(body, { headers: kept.headers });
  await caches.delete(CACHE);
  throw new Error(name);
}

// The file from the network, marked when it stands in for a damaged copy.
async function fromNetwork(request, damaged) {
  const response = await fetch(request);
  if (!damaged) return response;
  const headers = new Headers(response.headers);
  headers.set(DROPPED, damaged);
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

async function serve(name, request) {
  try {
    return (await keptFile(name)) || (await fromNetwork(request, null));
  } catch (damaged) {
    return fromNetwork(request, damaged.message);
  }
}

// This build's files from its cache. A navigation gets the page whatever
// its address's query (a bookmark, a link that adds its own `v=`); the
// page's own files are asked for under their build's name, and another
// build's are no longer kept: taking them from the network could mix two
// builds, so that page is told to load again.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const path = url.pathname.slice(scope.pathname.length);
  if (request.mode === 'navigate') {
    if (path === '' || path === 'index.html') event.respondWith(serve('index.html', request));
    return;
  }
  if (!(path in FILES)) return;
  const build = url.searchParams.get('v');
  if (build !== null && build !== BUILD) {
    event.respondWith(new Response('This page is of another build of the game: reload it.',
                                   { status: 409, statusText: 'Another build' }));
    return;
  }
  event.respondWith(serve(path, request));
});
