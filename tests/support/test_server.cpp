#include "test_server.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "openssl_support.h"
#include "reply_writer.h"
#include "request_reader.h"
#include "server_connection.h"
#include "stop_signal.h"
#include "thread_per_task.h"

namespace skelmar::testing {

namespace {

// The connection whose request the current thread is serving: httplib hands its handlers only
// the parsed request, and each connection has a thread of its own.
thread_local ServerConnection* currentConnection = nullptr;

Reply notScripted() {
  Reply reply;
  reply.status = 404;
  reply.headers = {{"Content-Type", "application/json"}};
  reply.body = R"({"error":"no reply scripted"})";
  return reply;
}

// httplib's server with connections of our own making. httplib accepts connections, parses
// request lines and headers (answering malformed ones itself) and handles "Expect: 100-continue";
// the service reads bodies and writes replies through ServerConnection, which swallows the reply
// httplib would add.
class Engine final : public httplib::Server {
 public:
  using Serve = std::function<void(ServerConnection&, const httplib::Request&)>;

  // Serves TLS with `tls`, or plain HTTP when it is null; counts connections in `accepted`.
  Engine(const StopSignal& stop, SSL_CTX* tls, std::atomic<std::size_t>& accepted, Serve serve)
      : stop_(stop), tls_(tls), accepted_(accepted) {
    new_task_queue = [] { return new ThreadPerTask; };
    // The default options add SO_REUSEPORT, which lets another listener share our port.
    set_socket_options([](socket_t sock) { ::fcntl(sock, F_SETFD, FD_CLOEXEC); });
    set_pre_routing_handler(
        [serve = std::move(serve)](const httplib::Request& request, httplib::Response& response) {
          response.status = 200;  // httplib's own reply needs one, though it is never sent
          if (currentConnection != nullptr) serve(*currentConnection, request);
          return HandlerResponse::Handled;
        });
  }

 private:
  bool process_and_close_socket(socket_t sock) override {
    platform::FileDescriptor socket(sock);
    ++accepted_;
    SslPtr ssl;
    if (tls_ != nullptr) {
      ssl.reset(SSL_new(tls_));
      if (!ssl) return false;
    }
    ServerConnection connection(std::move(socket), std::move(ssl), stop_);
    if (!connection.handshake()) return false;
    currentConnection = &connection;
    while (!connection.markedForClose() && connection.waitForRequest()) {
      connection.beginRequest();
      bool clientClosed = false;
      if (!process_request(connection, false, clientClosed, nullptr) || clientClosed) break;
    }
    currentConnection = nullptr;
    return true;
  }

  const StopSignal& stop_;
  SSL_CTX* tls_;
  std::atomic<std::size_t>& accepted_;
};

}  // namespace

struct TestServer::State {
  explicit State(SslCtxPtr tlsContext)
      : tls(std::move(tlsContext)),
        engine(stop, tls.get(), accepted,
               [this](ServerConnection& c, const httplib::Request& r) { serve(c, r); }) {}

  void serve(ServerConnection& connection, const httplib::Request& parsed) {
    std::optional<ReceivedRequest> request = readRequest(connection, parsed);
    if (!request) {
      connection.markForClose();
      connection.dropWrites();
      return;
    }
    Reply reply;
    {
      std::lock_guard lock(mutex);
      auto it = replies.find(targetPath(request->target));
      reply = it != replies.end() ? it->second : defaultReply;
      received.push_back(*request);
    }
    bool keepOpen = writeReply(connection, reply, request->method, stop);
    std::optional<std::string> connectionHeader = request->header("Connection");
    if (!keepOpen || (connectionHeader && equalsIgnoringCase(*connectionHeader, "close")))
      connection.markForClose();
    connection.dropWrites();
  }

  mutable std::mutex mutex;
  std::map<std::string, Reply, std::less<>> replies;
  Reply defaultReply = notScripted();
  std::vector<ReceivedRequest> received;
  std::atomic<std::size_t> accepted{0};

  StopSignal stop;
  SslCtxPtr tls;  // null for plain HTTP
  Engine engine;
  std::thread listener;
  std::atomic<bool> listenerEnded{false};
  int port = -1;
};

namespace {

std::unique_ptr<TestServer::State> launch(SslCtxPtr tls) {
  auto state = std::make_unique<TestServer::State>(std::move(tls));
  state->port = state->engine.bind_to_any_port("127.0.0.1");
  if (state->port <= 0) {
    ADD_FAILURE() << "the test server cannot listen on 127.0.0.1";
    return nullptr;
  }
  TestServer::State* s = state.get();
  state->listener = std::thread([s] {
    s->engine.listen_after_bind();
    s->listenerEnded = true;
  });
  // stop() does nothing until the accept loop runs, so wait for it before handing the server out.
  while (!state->engine.is_running() && !state->listenerEnded)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!state->engine.is_running()) {
    state->listener.join();
    ADD_FAILURE() << "the test server's accept loop ended at once";
    return nullptr;
  }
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
  state_->stop.raise();  // wakes every paused reply and every waiting connection
  state_->engine.stop();
  state_->listener.join();  // the accept loop joins the connection threads before it returns
}

int TestServer::port() const {
  return state_->port;
}

std::string TestServer::baseUrl() const {
  return baseUrlFor("127.0.0.1");
}

std::string TestServer::baseUrlFor(std::string_view host) const {
  std::string name(host);
  if (name.find(':') != std::string::npos && name.front() != '[') name = "[" + name + "]";
  return (state_->tls ? "https://" : "http://") + name + ":" + std::to_string(state_->port);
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

}  // namespace skelmar::testing
