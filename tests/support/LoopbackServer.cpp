/*
 * Sends the same canned reply to its clients from a background thread, one client at a time. The
 * constructor listens before it starts that thread, so a client can connect as soon as the object
 * exists. The loop reads up to the blank line after the headers, notes the first line, then
 * replies and closes, or parks the socket until destruction if the reply is empty. Waits last at
 * most 20 ms, so the stop flag is soon seen.
 */
#include "tests/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace mechshift::testing {

LoopbackServer::LoopbackServer(std::string response) : response_(std::move(response)) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The zeroed address leaves the port at 0, so the kernel picks a free one; getsockname below
  // reads back which.
  bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(listener_, 8);
  socklen_t length = sizeof address;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
  stop_ = true;
  // The thread fills held_ without a lock, so it must have ended before the sockets in there are
  // closed.
  thread_.join();
  for (int fd : held_) close(fd);
  close(listener_);
}

std::string LoopbackServer::base() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> LoopbackServer::requests() {
  std::lock_guard lock(mutex_);
  return requests_;
}

void LoopbackServer::serve() {
  while (!stop_) {
    pollfd waiting{listener_, POLLIN, 0};
    if (poll(&waiting, 1, 20) <= 0) continue;
    int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && !stop_) {
      pollfd readable{client, POLLIN, 0};
      if (poll(&readable, 1, 20) <= 0) continue;
      ssize_t n = read(client, buffer, sizeof buffer);
      if (n <= 0) break;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    {
      // Noted before the reply goes out, so a client that has its answer already finds its request
      // in requests().
      std::lock_guard lock(mutex_);
      requests_.push_back(request.substr(0, request.find("\r\n")));
    }
    if (response_.empty()) {
      held_.push_back(client);
      continue;
    }
    for (std::size_t sent = 0; sent < response_.size();) {
      ssize_t n = send(client, response_.data() + sent, response_.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    close(client);
  }
}

std::string httpResponse(const std::string& statusLine, const std::string& body, const std::string& headers) {
  return statusLine + "\r\n" + headers + "Content-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace mechshift::testing
