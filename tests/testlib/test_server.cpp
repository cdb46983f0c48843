#include "testlib/test_server.h"

#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "testlib/loopback_listener.h"
#include "testlib/openssl_support.h"
#include "testlib/reply_writer.h"
#include "testlib/request_reader.h"
#include "testlib/server_connection.h"
#include "testlib/stop_signal.h"
#include "testlib/thread_per_task.h"

namespace skelmar::testlib {

namespace {

Reply notScripted() {
  Reply reply;
  reply.status = 404;
  reply.headers = {{"Content-Type", "application/json"}};
  reply.body = R"({"error":"no reply scripted"})";
  return reply;
}

// The answer to a request whose head or body framing is broken; the connection closes after it.
constexpr std::string_view kBadRequest =
    "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// Whether the client asks that the connection end after this request: "Connection: close", or
// HTTP/1.0 without "Connection: keep-alive".
bool clientCloses(const ReceivedRequest& request) {
  std::optional<std::string> connection = request.header("Connection");
  if (connection && equalsIgnoringCase(*connection, "close")) return true;
  return request.version == "HTTP/1.0" &&
         !(connection && equalsIgnoringCase(*connection, "keep-alive"));
}

}  // namespace

struct TestServer::State {
  explicit State(SslCtxPtr tlsContext, LoopbackListener listening)
      : tls(std::move(tlsContext)), listener(std::move(listening)) {}

  // Accepts until the server stops, each connection served on a thread of its own; then waits
  // for those threads to end.
  void acceptLoop() {
    for (;;) {
      platform::FileDescriptor socket = acceptUnlessStopped(listener, stop);
      if (!socket.valid()) break;
      ++accepted;
      connectionThreads.run([this, socket = std::make_shared<platform::FileDescriptor>(std::move(
                                       socket))] { serveConnection(std::move(*socket)); });
    }
    connectionThreads.joinAll();
  }

  void serveConnection(platform::FileDescriptor socket) {
    SslPtr ssl;
    if (tls) {
      ssl.reset(SSL_new(tls.get()));
      if (!ssl) return;
    }
    ServerConnection connection(std::move(socket), std::move(ssl), stop);
    if (!connection.handshake()) return;
    ReceivedRequest request;
    while (connection.waitForRequest()) {
      ReadOutcome outcome = readRequest(connection, request);
      if (outcome == ReadOutcome::Malformed) connection.send(kBadRequest);
      if (outcome != ReadOutcome::Complete || !serve(connection, request) || clientCloses(request))
        break;
    }
  }

  // Records `request` and sends its reply; true when the connection may carry another request.
  bool serve(ServerConnection& connection, const ReceivedRequest& request) {
    Reply reply;
    {
      std::lock_guard lock(mutex);
      auto it = replies.find(targetPath(request.target));
      reply = it != replies.end() ? it->second : defaultReply;
      received.push_back(request);
    }
    return writeReply(connection, reply, request.method, stop);
  }

  mutable std::mutex mutex;
  std::map<std::string, Reply, std::less<>> replies;
  Reply defaultReply = notScripted();
  std::vector<ReceivedRequest> received;
  std::atomic<std::size_t> accepted{0};

  StopSignal stop;
  SslCtxPtr tls;  // null for plain HTTP
  LoopbackListener listener;
  ThreadPerTask connectionThreads;
  std::thread acceptor;
};

namespace {

std::unique_ptr<TestServer::State> launch(SslCtxPtr tls) {
  std::optional<LoopbackListener> listener = listenOnLoopback("the test server");
  if (!listener) return nullptr;
  auto state = std::make_unique<TestServer::State>(std::move(tls), std::move(*listener));
  state->acceptor = std::thread([s = state.get()] { s->acceptLoop(); });
  return state;
}

}  // namespace

TestServer::TestServer(std::unique_ptr<State> state) : state_(std::move(state)) {}

std::unique_ptr<TestServer> TestServer::start() {
  std::unique_ptr<State> state = launch(nullptr);
  if (!state) return nullptr;
  return std::unique_ptr<TestServer>(new TestServer(std::move(state)));
}

std::unique_ptr<TestServer> TestServer::startTls(const TestCertificates& certificates) {
  SslCtxPtr tls(SSL_CTX_new(TLS_server_method()));
  if (!tls || SSL_CTX_use_certificate_chain_file(tls.get(), certificates.certFile.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(tls.get(), certificates.keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_check_private_key(tls.get()) != 1) {
    ADD_FAILURE() << "the test server cannot load " << certificates.certFile << " and "
                  << certificates.keyFile << ": " << takeOpenSslError();
    return nullptr;
  }
  SSL_CTX_set_min_proto_version(tls.get(), TLS1_2_VERSION);
  // A client that closes without close_notify has ended its stream all the same.
  SSL_CTX_set_options(tls.get(), SSL_OP_IGNORE_UNEXPECTED_EOF);
  std::unique_ptr<State> state = launch(std::move(tls));
  if (!state) return nullptr;
  return std::unique_ptr<TestServer>(new TestServer(std::move(state)));
}

TestServer::~TestServer() {
  state_->stop.raise();  // wakes the accept loop, every paused reply and every waiting connection
  state_->acceptor.join();  // the accept loop joins the connection threads before it returns
}

int TestServer::port() const {
  return state_->listener.port;
}

std::string TestServer::baseUrl() const {
  return baseUrlFor("127.0.0.1");
}

std::string TestServer::baseUrlFor(std::string_view host) const {
  std::string name(host);
  if (name.find(':') != std::string::npos && name.front() != '[') name = "[" + name + "]";
  return (state_->tls ? "https://" : "http://") + name + ":" +
         std::to_string(state_->listener.port);
}

void TestServer::on(std::string path, Reply reply) {
  std::lock_guard lock(state_->mutex);
  state_->replies.insert_or_assign(std::move(path), std::move(reply));
}

void TestServer::setDefault(Reply reply) {
  std::lock_guard lock(state_->mutex);
  state_->defaultReply = std::move(reply);
}

std::vector<ReceivedRequest> TestServer::requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->received;
}

std::size_t TestServer::connections() const {
  return state_->accepted;
}

}  // namespace skelmar::testlib
