/*
 * Runs HTTP transfers through libcurl's multi interface. A transfer enters in begin, which sets up
 * an easy handle and adds it to the running list; beginFrame then lets libcurl move data, with
 * onBody and onHeader filling the transfer, and passes completed ones to finish. There a redirect
 * is sent out again, or the error or picture is settled and release takes the handle apart.
 * libcurl holds raw pointers into the transfer, so the list's shared pointer must keep it alive
 * until the easy handle is gone.
 */
#include "engine/platform/WebRequestSystem.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/Curl.h"
#include "engine/platform/LogText.h"

namespace engine {

namespace {

CURLM* multiOf(void* handle) { return static_cast<CURLM*>(handle); }

size_t onBody(char* data, size_t size, size_t count, void* context) {
  auto* transfer = static_cast<WebTransfer*>(context);
  size_t length = size * count;
  // Checked before the append, so the body never exceeds the limit: with maxBytes at 100 and 90
  // bytes stored, a chunk of 20 is refused whole and the body stays at 90.
  if (transfer->body.size() + length > transfer->options.maxBytes) {
    transfer->tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  transfer->body.append(data, length);
  return length;
}

// Keeps the last status line (after redirects and interim responses) for the error text.
size_t onHeader(char* data, size_t size, size_t count, void* context) {
  auto* transfer = static_cast<WebTransfer*>(context);
  size_t length = size * count;
  std::string_view line(data, length);
  // libcurl calls this once per header line, and a later status line overwrites an earlier one.
  if (line.substr(0, 5) == "HTTP/") {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.remove_suffix(1);
    transfer->statusLine = std::string(line);
  }
  // Any other return value would make libcurl fail the transfer.
  return length;
}

// A proxy never makes sense for this machine's own addresses (local test servers), whatever the
// environment asks for; the user's own exceptions are kept.
std::string noProxyList() {
  std::string list;
  for (const char* name : {"NO_PROXY", "no_proxy"}) {
    if (const char* value = std::getenv(name); value && *value) {
      list = value;
      break;
    }
  }
  // libcurl takes the star as "every host" only when it stands alone, so nothing may be appended
  // to it.
  if (list == "*") return list;
  if (!list.empty()) list += ",";
  return list + "localhost,127.0.0.1,::1";
}

// libcurl takes 0 as "wait for ever"; every request here ends in bounded time.
long boundedMilliseconds(std::chrono::milliseconds asked, std::chrono::milliseconds fallback) {
  constexpr std::chrono::milliseconds kLongest = std::chrono::minutes(10);
  // Asking for -5 ms gives the fallback, and asking for 20 minutes gives 600000 ms.
  if (asked.count() <= 0) asked = fallback;
  return static_cast<long>(std::min(asked, kLongest).count());
}

// The host (lower case) and scheme of an address, or nothing when libcurl cannot parse it.
std::optional<std::pair<std::string, std::string>> hostAndScheme(const Curl& curl, const std::string& url) {
  CURLU* parsed = curl.url();
  if (!parsed) return std::nullopt;
  std::optional<std::pair<std::string, std::string>> result;
  // Both start as null because the chain of calls below may stop before setting them, and
  // curl_free accepts null.
  char* host = nullptr;
  char* scheme = nullptr;
  if (curl.url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl.url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
      curl.url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK) {
    std::string h = host, s = scheme;
    std::transform(h.begin(), h.end(), h.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    result.emplace(std::move(h), std::move(s));
  }
  curl.free(host);
  curl.free(scheme);
  curl.url_cleanup(parsed);
  return result;
}

}  // namespace

WebRequestSystem::WebRequestSystem() : curl_(Curl::load(&unavailable_)) {
  if (!curl_) {
    engine::Log::warning("No web requests: " + unavailable_);
    return;
  }
  multi_ = curl_->multi_init();
}

WebRequestSystem::~WebRequestSystem() {
  while (!running_.empty()) abort(*running_.back());
  // Easy handles have to leave the multi handle before it is cleaned up, so this comes after the
  // aborts.
  if (curl_) curl_->multi_cleanup(multiOf(multi_));
}

void WebRequestSystem::begin(const std::shared_ptr<WebTransfer>& transfer) {
  // multi_ is also null when libcurl was not loaded, so this one test guards curl_ as well.
  CURL* easy = multi_ ? curl_->easy_init() : nullptr;
  if (!easy) {
    transfer->error = "Could not start the request";
    transfer->done = true;
    return;
  }
  // libcurl keeps the address of this buffer and writes its message there, so the string must not
  // be resized while the easy handle lives.
  transfer->transportError.assign(CURL_ERROR_SIZE, '\0');
  curl_->easy_setopt(easy, CURLOPT_URL, transfer->url.c_str());
  // Lets beginFrame get from a completed easy handle back to its transfer.
  curl_->easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  curl_->easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->transportError.data());
  curl_->easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
  curl_->easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_->easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
  curl_->easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
  curl_->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are followed here, not by libcurl, so each one can be checked (see followRedirect).
  curl_->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_->easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_->easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  const WebRequestOptions defaults;
  curl_->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                   boundedMilliseconds(transfer->options.connectTimeout, defaults.connectTimeout));
  curl_->easy_setopt(easy, CURLOPT_TIMEOUT_MS, boundedMilliseconds(transfer->options.timeout, defaults.timeout));
  // Keeps libcurl from using signals for its time-outs, since they would act on the whole process.
  curl_->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_->easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_->easy_setopt(easy, CURLOPT_USERAGENT, "mechshift");
  std::string noProxy = noProxyList();
  // libcurl copies string options, so the local string may go away after the call.
  curl_->easy_setopt(easy, CURLOPT_NOPROXY, noProxy.c_str());

  CURLMcode added = curl_->multi_add_handle(multiOf(multi_), easy);
  if (added != CURLM_OK) {
    curl_->easy_cleanup(easy);
    transfer->error = curl_->multi_strerror(added);
    transfer->done = true;
    return;
  }
  // Set only once the multi handle has accepted the request: a transfer that failed to start keeps
  // a null system, and abort ignores it.
  transfer->handle = easy;
  transfer->system = this;
  running_.push_back(transfer);
}

void WebRequestSystem::beginFrame() {
  // Without libcurl nothing ever gets on the list, so this return also keeps the null curl_ from
  // being used below.
  if (running_.empty()) return;
  int stillRunning = 0;
  curl_->multi_perform(multiOf(multi_), &stillRunning);
  int left = 0;
  while (CURLMsg* message = curl_->multi_info_read(multiOf(multi_), &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    WebTransfer* transfer = nullptr;
    curl_->easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&transfer));
    // The message must not be touched after this call: finish may remove the easy handle, which
    // invalidates it. The result is therefore passed by value.
    if (transfer) finish(*transfer, message->data.result);
  }
}

bool WebRequestSystem::followRedirect(WebTransfer& transfer) {
  auto* easy = static_cast<CURL*>(transfer.handle);
  char* location = nullptr;
  // No address means a 3xx answer that leads nowhere, such as 304. The error stays empty and
  // finish treats the answer as final.
  if (curl_->easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location) return false;
  // The string belongs to the easy handle, so it is copied before that handle is used again.
  const std::string next = location;
  // Five redirects are followed; the sixth raises the counter to 6 and ends the request.
  if (++transfer.redirects > kMaxRedirects) {
    transfer.error = "Too many redirects";
    return false;
  }
  // The answer comes from where the request was sent: another host, or plain http after https, could
  // hand the game someone else's document.
  const auto from = hostAndScheme(*curl_, transfer.url);
  const auto to = hostAndScheme(*curl_, next);
  // Moving from http to https on the same host passes, the reverse does not. An address that
  // cannot be parsed on either side is refused too.
  if (!to || !from || from->first != to->first || (from->second == "https" && to->second != "https")) {
    transfer.error = "Redirect refused (only to the same host, and never from https to http): " + logExcerpt(next);
    return false;
  }
  // A completed easy handle starts a new transfer only after it has been removed and added again.
  // Its other options stay in force.
  curl_->multi_remove_handle(multiOf(multi_), easy);
  transfer.url = next;
  // The redirect's own body must neither show up in text() nor count towards maxBytes.
  transfer.body.clear();
  transfer.statusLine.clear();
  curl_->easy_setopt(easy, CURLOPT_URL, transfer.url.c_str());
  return curl_->multi_add_handle(multiOf(multi_), easy) == CURLM_OK;
}

void WebRequestSystem::finish(WebTransfer& transfer, int result) {
  auto code = static_cast<CURLcode>(result);
  curl_->easy_getinfo(static_cast<CURL*>(transfer.handle), CURLINFO_RESPONSE_CODE, &transfer.status);
  const bool redirect = code == CURLE_OK && transfer.status >= 300 && transfer.status < 400;
  // True means the transfer is running again, so it must not be released.
  if (redirect && followRedirect(transfer)) return;
  if (!transfer.error.empty()) {
    // A redirect that was refused: its reason stands.
  } else if (transfer.tooLarge) {
    // Tested before the libcurl code because onBody's refusal also comes back as a write error,
    // whose text would hide the real cause.
    transfer.error = "Response larger than " + std::to_string(transfer.options.maxBytes) + " bytes";
  } else if (code != CURLE_OK) {
    // c_str() makes the copy stop at the first zero byte, so a buffer libcurl never wrote to gives
    // an empty string and the general text for the code is used.
    std::string detail = transfer.transportError.c_str();
    transfer.error = detail.empty() ? curl_->easy_strerror(code) : detail;
  } else if (transfer.status >= 400) {
    transfer.error =
        transfer.statusLine.empty() ? "HTTP error " + std::to_string(transfer.status) : transfer.statusLine;
  } else if (transfer.kind == WebRequest::Kind::Image) {
    transfer.image =
        Bitmap::decode({reinterpret_cast<const std::uint8_t*>(transfer.body.data()), transfer.body.size()});
  }
  release(transfer);
}

void WebRequestSystem::abort(WebTransfer& transfer) {
  // Covers transfers that never started or have already ended: their result stays and nothing is
  // released twice.
  if (transfer.system != this) return;
  transfer.error = "Request aborted";
  release(transfer);
}

void WebRequestSystem::release(WebTransfer& transfer) {
  auto* easy = static_cast<CURL*>(transfer.handle);
  // The easy handle must leave the multi handle before it is cleaned up.
  curl_->multi_remove_handle(multiOf(multi_), easy);
  curl_->easy_cleanup(easy);
  transfer.handle = nullptr;
  transfer.system = nullptr;
  transfer.done = true;
  // Last: this may drop the final reference to the transfer.
  auto it = std::find_if(running_.begin(), running_.end(), [&](const auto& t) { return t.get() == &transfer; });
  if (it != running_.end()) running_.erase(it);
}

}  // namespace engine
