/*
 * Runs web requests against small servers on the loopback address and checks what a finished
 * request reports: status, error text, body and decoded picture. Servers are set up before the
 * requests, because their ports go into the URLs. A test then steps engine frames with short
 * sleeps between them until the request is done or a deadline passes, and reads the result
 * afterwards. The limits on time, size and redirects are checked here too, as is the end of a
 * request by an abort or by the end of its engine.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Sequence.h"
#include "engine/platform/Bitmap.h"
#include "engine/platform/WebRequest.h"
#include "engine/platform/WebRequestSystem.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/EngineFixture.h"

// POSIX leaves this declaration to the program. It stands outside the unnamed namespace, where it
// would name a different variable.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using mechshift::testing::LoopbackServer;
using mechshift::testing::httpResponse;

// A port on which nothing listens.
int closedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port in `address` is still 0, which lets the kernel pick a free one; `getsockname` then
  // reads back which one it was. The socket never listens, so after the close a connection to that
  // port is refused.
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// Waits for a request inside a sequence and notes how many frames that took. `framesWaited` stays
// at -1 until the request has ended, so a test can use it as the sign of completion.
class Fetcher : public engine::Component {
 public:
  std::string result;
  long framesWaited = -1;
  // The address is taken by value because a coroutine keeps its parameters across suspension; a
  // reference could outlive the caller's string.
  engine::Sequence fetch(std::string url) {
    long started = engine::Time::frameCount();
    auto request = engine::WebRequest::get(url);
    co_await request.finished();
    framesWaited = engine::Time::frameCount() - started;
    result = request.isError() ? "error: " + request.error() : request.text();
  }
};

class WebRequestTest : public mechshift::testing::EngineTest {
 protected:
  // Headless frames take no time, so give the loopback server a moment between them.
  void runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
    // The loop also ends when the deadline passes with `done` still false, so a caller has to
    // check the outcome itself.
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      frames(1);
      std::this_thread::sleep_for(1ms);
    }
  }
  void finish(const engine::WebRequest& request) {
    runUntil([&] { return request.isDone(); });
    // A failed ASSERT returns from this helper only; the calling test carries on with its next
    // line.
    ASSERT_TRUE(request.isDone());
  }
};

TEST_F(WebRequestTest, TextArrivesInALaterFrameForAWaitingSequence) {
  LoopbackServer server(httpResponse("HTTP/1.1 200 OK", "<config><IDs/></config>", "Content-Type: text/xml\r\n"));
  Fetcher& fetcher = make("fetcher").addComponent<Fetcher>();
  fetcher.startSequence(fetcher.fetch(server.url("/ads/config.xml")));
  // Starting the sequence runs no frame, and the request must not complete within the call itself.
  EXPECT_EQ(fetcher.framesWaited, -1);
  runUntil([&] { return fetcher.framesWaited >= 0; });
  EXPECT_EQ(fetcher.result, "<config><IDs/></config>");
  EXPECT_GE(fetcher.framesWaited, 1);
  EXPECT_EQ(server.requests(), std::vector<std::string>{"GET /ads/config.xml HTTP/1.1"});
  EXPECT_EQ(engine.system<engine::WebRequestSystem>().runningCount(), 0u);
}

TEST_F(WebRequestTest, ErrorStatusesCarryTheStatusLineAndTheBody) {
  LoopbackServer server(httpResponse("HTTP/1.1 404 Not Found", "no such file"));
  auto request = engine::WebRequest::get(server.url("/missing"));
  finish(request);
  EXPECT_TRUE(request.isError());
  EXPECT_EQ(request.status(), 404);
  EXPECT_EQ(request.error(), "HTTP/1.1 404 Not Found");
  // An error status does not discard the answer: the body stays readable beside the status line in
  // `error()`.
  EXPECT_EQ(request.text(), "no such file");
}

TEST_F(WebRequestTest, ASilentServerTimesOut) {
  LoopbackServer server("");
  engine::WebRequestOptions options;
  options.timeout = 300ms;
  auto started = std::chrono::steady_clock::now();
  auto request = engine::WebRequest::get(server.url("/slow"), options);
  finish(request);
  // The bound of 3s lies between the request's own 300ms and the 5s of `runUntil`, so passing
  // means that the request ended by its own timeout with room for a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
  EXPECT_TRUE(request.isError());
  // No status line arrived, so there is no HTTP status to report and it stays 0.
  EXPECT_EQ(request.status(), 0);
  EXPECT_NE(request.error().find("timed out"), std::string::npos) << request.error();
}

TEST_F(WebRequestTest, TransportFailuresAreErrors) {
  LoopbackServer tooBig(httpResponse("HTTP/1.1 200 OK", std::string(1000, 'x')));
  LoopbackServer toFile(httpResponse("HTTP/1.1 302 Found", "", "Location: file:///etc/passwd\r\n"));
  engine::WebRequestOptions small;
  // The body of `tooBig` is 1000 bytes, ten times this limit.
  small.maxBytes = 100;
  struct Case {
    const char* name;
    engine::WebRequest request;
    // Empty where the test asks for an error but does not fix its wording.
    std::string error;
  };
  Case cases[] = {
      {"refused", engine::WebRequest::get("http://127.0.0.1:" + std::to_string(closedPort()) + "/"), ""},
      {"too large", engine::WebRequest::get(tooBig.url("/big"), small), "Response larger than 100 bytes"},
      {"redirect to a file", engine::WebRequest::get(toFile.url("/jump")), ""},
      {"not a web address", engine::WebRequest::get("file:///etc/passwd"), "Not an http or https address"},
      {"no scheme", engine::WebRequest::get("127.0.0.1/config"), "Not an http or https address"},
  };
  for (Case& c : cases) {
    finish(c.request);
    EXPECT_TRUE(c.request.isError()) << c.name;
    if (!c.error.empty()) {
      EXPECT_EQ(c.request.error(), c.error) << c.name;
    }
  }
  // The server saw the first request and nothing more; the redirect to a file ended the transfer.
  EXPECT_EQ(toFile.requests().size(), 1u);
}

TEST_F(WebRequestTest, RedirectsAreFollowedOnlyOnTheSameHost) {
  LoopbackServer target(httpResponse("HTTP/1.1 200 OK", "<other-host/>"));
  // localhost and 127.0.0.1 are one machine but two hosts: the answer must come from the host asked.
  LoopbackServer away(httpResponse("HTTP/1.1 302 Found", "",
                                   "Location: http://localhost:" + std::to_string(target.port()) + "/cfg\r\n"));
  LoopbackServer loop(httpResponse("HTTP/1.1 301 Moved", "", "Location: /again\r\n"));
  auto refused = engine::WebRequest::get(away.url("/cfg"));
  auto looping = engine::WebRequest::get(loop.url("/first"));
  finish(refused);
  finish(looping);
  EXPECT_TRUE(refused.isError());
  EXPECT_EQ(refused.error(), "Redirect refused (only to the same host, and never from https to http): http://localhost:" +
                                 std::to_string(target.port()) + "/cfg");
  // An error alone would not prove the refusal came in time; the empty list shows that the other
  // host was never contacted.
  EXPECT_TRUE(target.requests().empty());
  // Same-host redirects are followed, a bounded number of times.
  EXPECT_EQ(looping.error(), "Too many redirects");
  // One request for /first and five for /again: five redirects are followed, and the sixth answer,
  // again a redirect, ends in the error.
  EXPECT_EQ(loop.requests().size(), 6u);
  EXPECT_EQ(loop.requests().back(), "GET /again HTTP/1.1");
}

// A TLS server with a self-signed certificate (openssl s_server) must be refused.
TEST_F(WebRequestTest, CertificatesAreVerified) {
  if (system("command -v openssl > /dev/null 2>&1") != 0) GTEST_SKIP() << "no openssl";
  mechshift::testing::TempDir dir;
  std::string key = (dir / "key.pem").string(), cert = (dir / "cert.pem").string();
  // The quotes keep the shell from splitting a path that contains spaces.
  std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout '" + key +
                     "' -out '" + cert + "' > /dev/null 2>&1";
  ASSERT_EQ(system(make.c_str()), 0);
  // The port is chosen up front because the test must know the number that it passes to `-accept`.
  std::string port = std::to_string(closedPort());
  std::string accept = "127.0.0.1:" + port;
  std::vector<std::string> args = {"openssl", "s_server", "-quiet", "-www", "-accept",
                                   accept,    "-cert",    cert,     "-key", key};
  std::vector<char*> argv;
  // The pointers lead into the strings of `args`, so that vector must not change before the spawn.
  // The list has to end with a null pointer.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t server = 0;
  // `posix_spawnp` searches PATH and returns an error number directly, with 0 for success.
  ASSERT_EQ(posix_spawnp(&server, "openssl", nullptr, nullptr, argv.data(), environ), 0);

  // Wait until it listens.
  auto deadline = std::chrono::steady_clock::now() + 5s;
  bool listening = false;
  while (!listening && std::chrono::steady_clock::now() < deadline) {
    // Each attempt takes a new socket, since the state of one whose connect failed is unspecified.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(std::stoi(port)));
    listening = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    if (!listening) std::this_thread::sleep_for(10ms);
  }
  // A server that never came up is not asserted here, because leaving the test now would skip the
  // kill and the wait below and leave the child process behind.
  if (listening) {
    auto request = engine::WebRequest::get("https://127.0.0.1:" + port + "/");
    finish(request);
    EXPECT_TRUE(request.isError());
    EXPECT_NE(request.error().find("certificate"), std::string::npos) << request.error();
  }
  kill(server, SIGTERM);
  // Collects the ended child, which would otherwise remain as a zombie until the test program
  // exits.
  waitpid(server, nullptr, 0);
  ASSERT_TRUE(listening);
}

TEST_F(WebRequestTest, ImagesAreDecoded) {
  engine::Bitmap picture(3, 2);
  // The marked pixel is the far corner of a picture that is not square, so swapped axes or flipped
  // rows would show. PNG is lossless, which allows the exact comparison below.
  picture.setPixel(2, 1, {10, 20, 30, 255});
  std::vector<std::uint8_t> png = picture.encodePng();
  LoopbackServer server(
      httpResponse("HTTP/1.1 200 OK", std::string(png.begin(), png.end()), "Content-Type: image/png\r\n"));
  LoopbackServer notAnImage(httpResponse("HTTP/1.1 200 OK", "<html>moved</html>"));

  auto request = engine::WebRequest::getImage(server.url("/promo/game.png"));
  auto html = engine::WebRequest::getImage(notAnImage.url("/promo/other.png"));
  finish(request);
  finish(html);
  ASSERT_FALSE(request.isError()) << request.error();
  ASSERT_NE(request.image(), nullptr);
  EXPECT_EQ(request.image()->width(), 3);
  EXPECT_EQ(request.image()->pixel(2, 1), (engine::Bitmap::Rgba{10, 20, 30, 255}));
  // The transferred bytes stay available in their encoded form next to the decoded picture.
  EXPECT_EQ(request.bytes().size(), png.size());
  // A page in place of the picture is no error of the transfer, just no picture.
  EXPECT_FALSE(html.isError());
  EXPECT_EQ(html.image(), nullptr);
}

TEST_F(WebRequestTest, RequestsStillRunningEndAsAborted) {
  LoopbackServer server("");
  auto dropped = engine::WebRequest::get(server.url("/a"));
  auto kept = engine::WebRequest::get(server.url("/b"));
  // Both requests must have reached the server first, so that the abort meets a transfer under
  // way.
  runUntil([&] { return server.requests().size() == 2; });
  dropped.abort();
  // The abort takes effect at once, with no frame in between.
  EXPECT_TRUE(dropped.isDone());
  EXPECT_EQ(dropped.error(), "Request aborted");
  // An engine that ends takes its requests with it.
  std::optional<engine::Engine> other;
  other.emplace();
  // This request belongs to the engine just made: it ends when `other` is reset, while `kept`,
  // made under the fixture's engine, goes on.
  auto orphan = engine::WebRequest::get(server.url("/c"));
  other->step();
  other.reset();
  EXPECT_TRUE(orphan.isDone());
  EXPECT_EQ(orphan.error(), "Request aborted");
  EXPECT_FALSE(kept.isDone());
}

}  // namespace
