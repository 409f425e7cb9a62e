#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/platform/Bitmap.h"
#include "engine/platform/WebRequest.h"

namespace engine {

class WebRequestSystem;
struct Curl;

// One request's state, shared by its WebRequest handles and, while it runs, the system.
struct WebTransfer {
  std::string url;
  WebRequest::Kind kind = WebRequest::Kind::Text;
  WebRequestOptions options;
  std::string body;
  std::string statusLine;
  long status = 0;
  std::string error;
  std::optional<Bitmap> image;
  bool done = false;
  bool tooLarge = false;
  int redirects = 0;
  // While running: the transport handle and the system that drives it.
  void* handle = nullptr;
  WebRequestSystem* system = nullptr;
  std::string transportError;
};

// Drives every running web request with one libcurl multi handle, polled at the start of each frame so
// that results are there for that frame's steps and sequences. Never blocks.
class WebRequestSystem : public EngineSystem {
 public:
  static constexpr int kFrameOrder = FrameOrder::kWebRequests;
  WebRequestSystem();
  // Running requests end with "Request aborted".
  ~WebRequestSystem() override;

  void begin(const std::shared_ptr<WebTransfer>& transfer);
  void abort(WebTransfer& transfer);
  void beginFrame() override;
  std::size_t runningCount() const { return running_.size(); }

 private:
  static constexpr int kMaxRedirects = 5;

  void finish(WebTransfer& transfer, int result);
  // Sends the request again to the address of a redirect answer when that is the same host and no step
  // down from https to http; false (the answer stands, or `error` says why it was refused) otherwise.
  bool followRedirect(WebTransfer& transfer);
  void release(WebTransfer& transfer);

  // Null (with the reason) when libcurl cannot be loaded: every request then fails at once.
  const Curl* curl_;
  std::string unavailable_;
  void* multi_ = nullptr;
  std::vector<std::shared_ptr<WebTransfer>> running_;
};

}  // namespace engine
