#include "web_storage.h"
#include "engine/file_ops.h"

#include <emscripten.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>
#include <vector>

namespace sandtomb::frontend {

namespace {

// What the browser's refusal was: -1 no room (its quota for the page, or the
// disk), -2 the storage blocked (turned off, or not for this page), 0 any
// other. The functions below answer 1 when the browser did as asked.
EM_JS(void, storage_learn_refusals, (), {
  Module.storageRefusal = function(e) {
    var name = e && e.name;
    if (name == "QuotaExceededError" || name == "NS_ERROR_DOM_QUOTA_REACHED") return -1;
    return name == "SecurityError" ? -2 : 0;
  };
});

// Kept under "sandtomb:" and the file's path, one byte a character.
EM_JS(int, storage_restore, (), {
  try {
    if (!window.localStorage) return -2;
    var prefix = "sandtomb:";
    var store = window.localStorage;
    for (var i = 0; i < store.length; ++i) {
      var key = store.key(i);
      if (!key || key.indexOf(prefix) != 0) continue;
      var path = key.substring(prefix.length);
      var text = store.getItem(key);
      var bytes = new Uint8Array(text.length);
      for (var k = 0; k < text.length; ++k) bytes[k] = text.charCodeAt(k) & 255;
      FS.mkdirTree(path.substring(0, path.lastIndexOf("/")));
      FS.writeFile(path, bytes);
    }
    return 1;
  } catch (e) {
    return Module.storageRefusal(e);
  }
});

// Stores one file's bytes.
EM_JS(int, storage_put, (const char* path, const unsigned char* bytes, int size), {
  try {
    var text = "";
    for (var i = 0; i < size; i += 4096)
      text += String.fromCharCode.apply(null, HEAPU8.subarray(bytes + i, bytes + Math.min(size, i + 4096)));
    if (!window.localStorage) return -2;
    window.localStorage.setItem("sandtomb:" + UTF8ToString(path), text);
    return 1;
  } catch (e) {
    return Module.storageRefusal(e);
  }
});

// Forgets the kept files of `folder` that are not in `names` ("\n"-separated).
EM_JS(void, storage_forget_others, (const char* folder, const char* names), {
  try {
    var prefix = "sandtomb:" + UTF8ToString(folder) + "/";
    var keep = UTF8ToString(names).split("\n");
    var store = window.localStorage;
    var gone = [];
    for (var i = 0; i < store.length; ++i) {
      var key = store.key(i);
      if (key && key.indexOf(prefix) == 0 && keep.indexOf(key.substring(prefix.length)) < 0) gone.push(key);
    }
    gone.forEach(function(key) { store.removeItem(key); });
  } catch (e) {
  }
});

// A save's own temporary files and the lock are never kept.
bool worthKeeping(const std::string& name) {
  return name.find(".tmp-") == std::string::npos && !name.ends_with(".lock");
}

WebStorage::Refusal refusalOf(int answer) {
  switch (answer) {
    case 1: return WebStorage::Refusal::None;
    case -1: return WebStorage::Refusal::NoRoom;
    case -2: return WebStorage::Refusal::Blocked;
    default: return WebStorage::Refusal::Other;
  }
}

}  // namespace

WebStorage::WebStorage() { storage_learn_refusals(); }

bool WebStorage::restore() {
  refusal_ = refusalOf(storage_restore());
  return refusal_ == Refusal::None;
}

bool WebStorage::keep(const std::string& folder) {
  std::vector<std::string> names;
  if (listFolder(folder, names) != 0) return false;
  std::string kept;
  Refusal refusal = Refusal::None;
  for (const auto& name : names) {
    if (!worthKeeping(name)) continue;
    const std::string path = folder + "/" + name;
    struct stat st;
    if (lstat(path, st) != 0 || !S_ISREG(st.st_mode)) continue;
    std::vector<unsigned char> bytes;
    // A file this tab cannot read is left as the browser keeps it, never
    // stored empty over it.
    if (!engine::readWholeFile(path, bytes)) {
      kept += name + "\n";
      continue;
    }
    if (const Refusal r = refusalOf(storage_put(path.c_str(), bytes.data(), static_cast<int>(bytes.size())));
        r != Refusal::None)
      refusal = r;
    kept += name + "\n";
  }
  if (refusal == Refusal::None) storage_forget_others(folder.c_str(), kept.c_str());
  refusal_ = refusal;
  return refusal == Refusal::None;
}

// Every save begins here, holding the lock: what another tab kept since this
// one last looked is brought in first, so the save merges with it (a level
// won there stays won) instead of writing it over.
int WebStorage::flock(int, int operation) {
  if (operation & LOCK_EX) restore();
  return 0;
}

int WebStorage::syncFolder(const std::string& path) {
  if (keep(path)) return 0;
  errno = refusal_ == Refusal::NoRoom ? EDQUOT : refusal_ == Refusal::Blocked ? EACCES : EIO;
  return -1;
}

// The errors syncFolder gives, in the browser's terms.
std::string WebStorage::failureWords(int err) {
  switch (err) {
    case EDQUOT: return "the browser's storage for this page is full";
    case EACCES: return "storage blocked by the browser";
    case EIO: return "storage refused by the browser";
    default: return FileOps::failureWords(err);
  }
}

bool WebStorage::processRuns(long pid) { return pid == static_cast<long>(::getpid()); }

}  // namespace sandtomb::frontend
