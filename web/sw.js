// The page's service worker: it keeps one build's files in a cache of their
// own, so that a later visit plays without a network. web/site.cmake fills
// in the cache's name (the version and a hash over the build's files) and
// the file lists; a new build is therefore a new service worker with a new
// cache, and the files of two builds never meet in one cache.
"use strict";
const CACHE = "@SITE_CACHE@";
// Named by their content: fetched once, never changed.
const VERSIONED = [@SITE_VERSIONED@];
// Fixed names (the page, its manifest and icons): checked with the server.
const FIXED = [@SITE_FIXED@];
const PAGE = new URL("index.html", self.location).href;
// How long a visit waits for the network before playing the kept page.
const NETWORK_WAIT_MS = 3000;

// A page fetched here that names other files than this build's came from a
// newer build put on the server meanwhile: then nothing is kept, and the
// browser installs the newer worker in its turn.
self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.addAll([...VERSIONED.map((file) => new Request(file)),
                        ...FIXED.map((file) => new Request(file, { cache: "no-cache" }))]);
    const page = await (await cache.match(PAGE)).text();
    if (!VERSIONED.every((file) => page.includes(`"${file}"`))) {
      await caches.delete(CACHE);
      throw new Error("the server's page belongs to another build");
    }
    await self.skipWaiting();
  })());
});

// The caches of earlier builds go; a page still running one of them has
// loaded all its files already.
self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("isoblocks-") && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

// The page itself from the network when it answers in time, so a new build
// is seen at once, else the kept one; every other file from the cache first.
// A page names only files of its own build, so whichever page is served, its
// files match it.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  if (request.mode === "navigate") {
    event.respondWith((async () => {
      const network = fetch(request);
      network.catch(() => {});  // a failure is handled where it matters, below
      try {
        const answer = await Promise.race([
          network, new Promise((resolve) => setTimeout(resolve, NETWORK_WAIT_MS))]);
        if (answer) return answer;
      } catch {
        // no network: the kept page below
      }
      return (await caches.match(PAGE, { cacheName: CACHE })) || network;
    })());
    return;
  }
  event.respondWith((async () =>
    (await caches.match(request, { cacheName: CACHE })) || fetch(request))());
});
