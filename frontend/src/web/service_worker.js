// The page's service worker, written for one version of the page by
// make_service_worker.mjs: that version's files are kept in a cache of their
// own, so the game loads and plays with no network. A new version is a new
// worker: it fetches its files whole in the background, each checked against
// its sum, and takes over at the next start, once no page of the old version
// is open; then the old cache goes. No version ever serves another's file.
const version = "@VERSION@";
const files = @FILES@;
const cacheName = "sandtomb-" + version;

async function sumOf(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    try {
      for (const [path, sum] of Object.entries(files)) {
        const response = await fetch(path, { cache: "no-store" });
        if (!response.ok) throw new Error(`${path}: ${response.status}`);
        // The server changed meanwhile: this version cannot be kept whole,
        // and the browser tries again later.
        if ((await sumOf(await response.clone().arrayBuffer())) !== sum)
          throw new Error(`${path} is not the file of version ${version}`);
        await cache.put(path, response);
      }
    } catch (e) {
      await caches.delete(cacheName);
      throw e;
    }
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("sandtomb-") && name !== cacheName) await caches.delete(name);
    // The page that installed the first version plays offline at once.
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let path = url.pathname.slice(scope.pathname.length);
  // The page, whatever its query (?level=3-7).
  if (path === "") path = "index.html";
  if (!(path in files)) return;  // not of the page: the network's
  event.respondWith((async () => (await (await caches.open(cacheName)).match(path)) || fetch(request))());
});
