#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Sequence.h"

namespace engine {

class Bitmap;
struct WebTransfer;

// Time-outs of zero or less mean the defaults; none is longer than ten minutes.
struct WebRequestOptions {
  std::chrono::milliseconds connectTimeout{10'000};
  // The whole request, connection included.
  std::chrono::milliseconds timeout{30'000};
  // A longer response ends the request with an error.
  std::size_t maxBytes = 16u << 20;
};

// An asynchronous HTTP(S) GET, advanced once a frame by the running engine's WebRequestSystem. Only
// http and https addresses are fetched; certificates are verified. A sequence waits for it with
//   auto request = engine::WebRequest::get(url);
//   co_await request.finished();
//   if (request.isError()) engine::Log::debug(request.error()); else use(request.text());
// The handle is cheap to copy; the request goes on while any copy lives (or the engine ends it).
class WebRequest {
 public:
  enum class Kind { Text, Image };

  WebRequest() = default;
  static WebRequest get(std::string_view url, WebRequestOptions options = {});
  // Like get; a response that is a PNG or JPEG picture is decoded (see image()).
  static WebRequest getImage(std::string_view url, WebRequestOptions options = {});

  bool isDone() const;
  // co_await it in a sequence to wait for the end of the request.
  WaitUntil finished() const;
  // A network failure (refused, timed out, TLS, too large, aborted) or an HTTP status of 400 or more.
  bool isError() const { return !error().empty(); }
  // What went wrong, in the transport's words or the server's status line ("HTTP/1.1 404 Not Found").
  const std::string& error() const;
  // The HTTP status, 0 until (or unless) a response arrived.
  long status() const;
  // The response body, also for error statuses.
  const std::string& text() const;
  std::span<const std::uint8_t> bytes() const;
  // The decoded picture of an image request that succeeded, or null (not requested, failed, or the body
  // was not a PNG or JPEG picture).
  const Bitmap* image() const;
  const std::string& url() const;
  // Ends the request at once with the error "Request aborted".
  void abort();

 private:
  explicit WebRequest(std::shared_ptr<WebTransfer> transfer) : transfer_(std::move(transfer)) {}
  static WebRequest start(std::string_view url, Kind kind, WebRequestOptions options);

  std::shared_ptr<WebTransfer> transfer_;
};

}  // namespace engine
