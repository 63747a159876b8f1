// Node 18 and later have fetch, which this Emscripten's loader then uses for
// the .wasm; node's fetch takes no file paths. Without it the loader reads
// the file from disk.
var fetch;
