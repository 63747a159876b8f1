// Writes the page's service worker, WWW/sw.js, for the files of the page as
// they are in WWW: their SHA-256 sums, and the version they make together,
// go into the worker, so a changed file makes a new version with a cache of
// its own.
//   node make_service_worker.mjs TEMPLATE WWW
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

// What the page needs to load and play, kept for offline play.
export const pageFiles = ['index.html', 'game.js', 'game.wasm', 'manifest.webmanifest',
                          'icons/48/sandtomb.png', 'icons/192/sandtomb.png', 'icons/512/sandtomb.png'];

// Writes WWW/sw.js from TEMPLATE; gives the version.
export function writeServiceWorker(template, www) {
  const sums = {};
  for (const file of pageFiles) sums[file] = createHash('sha256').update(readFileSync(join(www, file))).digest('hex');
  const version = createHash('sha256').update(JSON.stringify(sums)).digest('hex').slice(0, 16);
  const worker = readFileSync(template, 'utf8').replace('@VERSION@', version).replace('@FILES@', JSON.stringify(sums, null, 2));
  writeFileSync(join(www, 'sw.js'), worker);
  return version;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  if (process.argv.length !== 4) {
    console.error('usage: node make_service_worker.mjs TEMPLATE WWW');
    process.exit(2);
  }
  const [template, www] = process.argv.slice(2);
  console.log(`${join(www, 'sw.js')}: version ${writeServiceWorker(template, www)}`);
}
