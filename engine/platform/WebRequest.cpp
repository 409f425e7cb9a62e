/*
 * Starts requests and reads their results through a WebTransfer shared by all copies of a handle.
 * A request that cannot start is created already done, with its error set, so callers handle every
 * failure in the same way. A default-constructed handle has no transfer and counts as done, with
 * empty texts and status 0.
 */
#include "engine/platform/WebRequest.h"

#include "engine/core/Engine.h"
#include "engine/platform/WebAddress.h"
#include "engine/platform/WebRequestSystem.h"

namespace engine {

namespace {

const std::string& emptyText() {
  static const std::string text;
  return text;
}

}  // namespace

WebRequest WebRequest::get(std::string_view url, WebRequestOptions options) { return start(url, Kind::Text, options); }

WebRequest WebRequest::getImage(std::string_view url, WebRequestOptions options) {
  return start(url, Kind::Image, options);
}

WebRequest WebRequest::start(std::string_view url, Kind kind, WebRequestOptions options) {
  auto transfer = std::make_shared<WebTransfer>();
  transfer->url = std::string(url);
  transfer->kind = kind;
  transfer->options = options;
  if (!isWebAddress(url)) {
    transfer->error = "Not an http or https address";
    transfer->done = true;
  } else if (!Engine::exists()) {
    transfer->error = "No engine is running";
    transfer->done = true;
  } else {
    // This may end the transfer at once with an error, for instance when libcurl could not be
    // loaded.
    Engine::current().system<WebRequestSystem>().begin(transfer);
  }
  return WebRequest(std::move(transfer));
}

bool WebRequest::isDone() const { return !transfer_ || transfer_->done; }

WaitUntil WebRequest::finished() const {
  // The condition holds its own reference to the transfer, so the wait stays valid after the
  // WebRequest is gone.
  return WaitUntil{[transfer = transfer_] { return !transfer || transfer->done; }};
}

const std::string& WebRequest::error() const { return transfer_ ? transfer_->error : emptyText(); }

long WebRequest::status() const { return transfer_ ? transfer_->status : 0; }

const std::string& WebRequest::text() const { return transfer_ ? transfer_->body : emptyText(); }

// A view into the body, not a copy: it needs a living handle, and data arriving for a running
// request can move the buffer.
std::span<const std::uint8_t> WebRequest::bytes() const {
  const std::string& body = text();
  return {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()};
}

const Bitmap* WebRequest::image() const { return transfer_ && transfer_->image ? &*transfer_->image : nullptr; }

const std::string& WebRequest::url() const { return transfer_ ? transfer_->url : emptyText(); }

void WebRequest::abort() {
  // The system pointer is null once a request has ended, so a late abort leaves its result alone.
  if (transfer_ && transfer_->system) transfer_->system->abort(*transfer_);
}

}  // namespace engine
