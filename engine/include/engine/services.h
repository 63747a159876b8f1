// Platform services behind small interfaces: the application (quit, links,
// frame rate, log lines) and the interstitial advert service. The base classes
// record every call, which is all a headless run needs; front ends derive.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

class Application {
 public:
  virtual ~Application() = default;
  virtual void quit() { quitRequested_ = true; }
  // A page in a browser has no quit of its own: the player closes the tab.
  virtual bool canQuit() const { return true; }
  virtual void openUrl(const std::string& url) { urls_.push_back(url); }
  virtual void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  virtual bool isEditor() const { return false; }
  virtual void log(const std::string& line) { logs_.push_back(line); }
  // The player has asked the platform for less motion (a browser's
  // prefers-reduced-motion); a setting of the game's own overrides it.
  virtual bool prefersReducedMotion() const { return false; }
  // Puts text on the platform's clipboard, where there is one: false when
  // there is none. Here, a clipboard of its own.
  virtual bool copyText(const std::string& text) {
    clipboard_ = text;
    return true;
  }
  // A line of text the player gives when asked `question`: the web page asks
  // in a box of the browser's, the desktop reads its clipboard, and here the
  // clipboard of its own gives it. Null when none is given.
  virtual std::optional<std::string> askForText(const std::string& question) {
    (void)question;
    return clipboard_;
  }

  bool quitRequested() const { return quitRequested_; }
  const std::vector<std::string>& openedUrls() const { return urls_; }
  int targetFrameRate() const { return targetFrameRate_; }
  const std::vector<std::string>& logs() const { return logs_; }
  const std::optional<std::string>& clipboard() const { return clipboard_; }

 protected:
  bool quitRequested_ = false;
  std::vector<std::string> urls_;
  int targetFrameRate_ = -1;
  std::vector<std::string> logs_;
  std::optional<std::string> clipboard_;
};

class AdvertService {
 public:
  virtual ~AdvertService() = default;
  virtual void load() { ++loads_; }
  virtual void show() { ++shows_; }
  // The game tells the service each time it puts up its "an advert follows" notice.
  virtual void warningShown() { ++warnings_; }

  int loads() const { return loads_; }
  int shows() const { return shows_; }
  int warnings() const { return warnings_; }

 protected:
  int loads_ = 0, shows_ = 0, warnings_ = 0;
};

}  // namespace engine
