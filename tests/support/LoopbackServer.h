#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mechshift::testing {

// A one-thread HTTP server on 127.0.0.1 that answers every request with the same canned bytes, or holds
// the connection open without a word when it has nothing to say.
class LoopbackServer {
 public:
  explicit LoopbackServer(std::string response);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>"
  std::string base() const;
  std::string url(const std::string& path) const { return base() + path; }
  // The request line of every request so far.
  std::vector<std::string> requests();

 private:
  void serve();

  std::string response_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> requests_;
  std::vector<int> held_;
};

// A complete response with a length and a closed connection.
std::string httpResponse(const std::string& statusLine, const std::string& body,
                         const std::string& headers = "Content-Type: text/plain\r\n");

}  // namespace mechshift::testing
