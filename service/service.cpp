#include "service/service.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "service/connection_workers.h"
#include "service/json_object.h"
#include "service/router.h"
#include "service/timestamp.h"

namespace skelmar::service {

struct Service::State {
  httplib::Server server;
  std::mutex mutex;  // guards store
  std::optional<Store> store;
  std::string host;
  std::string apiKey;
  int port = 0;
  int listeningSocket = -1;
  std::thread thread;
  std::atomic<bool> serving{false};

  void handle(const httplib::Request& request, httplib::Response& response);
};

namespace {

// httplib matches handlers by regular expression against the decoded path; this one takes every
// path, newlines included, so that routing works on the raw target alone.
constexpr const char* kEveryPath = R"([\s\S]*)";

// A larger request body gets 413 (webhook payloads have a smaller bound of their own).
constexpr std::size_t kLargestBody = 1 << 20;

// How long a connection may stay silent (before a request, inside one, or while a reply is
// sent), and how many requests one connection may make. Each connection holds a thread while it
// lasts; the threads grow up to kMostWorkers, so idle or slow clients hold only their own.
constexpr time_t kReadTimeoutSeconds = 5;
constexpr time_t kWriteTimeoutSeconds = 5;
constexpr time_t kKeepAliveSeconds = 3;
constexpr std::size_t kMostRequestsPerConnection = 100;
constexpr std::size_t kMostWorkers = 1024;

// Replies that httplib makes itself (a malformed request, a target too long) get a JSON body too.
httplib::Server::HandlerResponse describeFault(const httplib::Request&,
                                               httplib::Response& response) {
  if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
  std::string message = "request rejected";
  if (response.status == 400) message = "bad request";
  if (response.status == 413) message = "request body too large";
  if (response.status == 414) message = "request target too long";
  response.set_content(errorJson(message), "application/json");
  return httplib::Server::HandlerResponse::Handled;
}

// Opens the store, seeds a fresh one and makes sure it has a key to print, in one transaction.
Result<StartKey> prepareStore(Store& store, const ServiceOptions& options, std::string_view now) {
  if (Status begun = store.begin(); !begun) {
    return Error::wrap("cannot write the data file", begun.error());
  }
  if (store.fresh()) {
    if (Status seeded = seedDevices(store, now); !seeded) {
      store.rollback();
      return Error::wrap("cannot write the data file", seeded.error());
    }
  }
  Result<StartKey> key = ensureStartKey(store, options.apiKey, now);
  if (!key) {
    store.rollback();
    return Error::wrap("cannot write the data file", key.error());
  }
  if (Status committed = store.commit(); !committed) {
    return Error::wrap("cannot write the data file", committed.error());
  }
  return key;
}

}  // namespace

// Each request is one transaction, committed before the reply goes out; a refused request, or
// a commit that fails, leaves the data as it was.
void Service::State::handle(const httplib::Request& request, httplib::Response& response) {
  std::optional<std::string_view> token;
  auto header = request.headers.find("Token");
  if (header != request.headers.end()) token = header->second;
  Reply reply;
  {
    std::lock_guard<std::mutex> lock(mutex);
    std::string now = formatUtc(std::chrono::system_clock::now());
    Incoming incoming{request.method, request.target, token, request.body};
    if (Status begun = onlyReads(incoming) ? store->beginRead() : store->begin(); !begun) {
      reply = storeFault(begun.error());
    } else {
      reply = route(*store, now, incoming);
      if (reply.changed && reply.status < 400) {
        if (Status committed = store->commit(); !committed) {
          reply = errorReply(500, "cannot write the data file: " + committed.error().message());
        }
      } else {
        store->rollback();
      }
    }
  }
  response.status = reply.status;
  if (!reply.allow.empty()) response.set_header("Allow", reply.allow);
  response.set_content(std::move(reply.body), "application/json");
}

Service::Service(std::unique_ptr<State> state) : state_(std::move(state)) {}

Service::~Service() {
  stop();
}

Result<std::unique_ptr<Service>> Service::start(const ServiceOptions& options) {
  auto state = std::make_unique<State>();
  state->host = options.host;
  std::string now = formatUtc(std::chrono::system_clock::now());

  Result<Store> store = Store::open(options.dataFile, options.notice);
  if (!store) return store.error();
  state->store.emplace(std::move(*store));
  Result<StartKey> key = prepareStore(*state->store, options, now);
  if (!key) return key.error();
  state->apiKey = key->token;

  httplib::Server& server = state->server;
  State* s = state.get();
  auto handle = [s](const httplib::Request& q, httplib::Response& r) { s->handle(q, r); };
  server.Get(kEveryPath, handle);
  server.Post(kEveryPath, handle);
  server.Put(kEveryPath, handle);
  server.Patch(kEveryPath, handle);
  server.Delete(kEveryPath, handle);
  server.Options(kEveryPath, handle);
  server.set_error_handler(httplib::Server::HandlerWithResponse(describeFault));
  // An idle connection also holds up stop() no longer than the keep-alive time.
  server.set_keep_alive_timeout(kKeepAliveSeconds);
  server.set_keep_alive_max_count(kMostRequestsPerConnection);
  server.set_read_timeout(kReadTimeoutSeconds);
  server.set_write_timeout(kWriteTimeoutSeconds);
  server.new_task_queue = [] { return new ConnectionWorkers(kMostWorkers); };
  server.set_payload_max_length(kLargestBody);
  // As httplib's own setting but without SO_REUSEPORT, and keeping the socket for listen() below.
  server.set_socket_options([s](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    s->listeningSocket = sock;
  });
  // httplib writes a reply's head and body apart; without this the body can wait for the
  // client's delayed acknowledgement of the head.
  server.set_tcp_nodelay(true);

  if (options.port == 0) {
    state->port = server.bind_to_any_port(options.host);
  } else if (server.bind_to_port(options.host, options.port)) {
    state->port = options.port;
  } else {
    state->port = -1;
  }
  if (state->port <= 0) {
    return Error("cannot listen on " + options.host + " port " + std::to_string(options.port));
  }
  // httplib listens with a queue of 5 unaccepted connections: a burst of connections would see
  // theirs dropped and retried a second later. Listening again only makes the queue longer.
  ::listen(state->listeningSocket, SOMAXCONN);

  state->serving = true;
  state->thread = std::thread([s] {
    s->server.listen_after_bind();
    s->serving = false;
  });
  // stop() only reaches a server that has begun to listen.
  while (state->serving && !server.is_running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return std::unique_ptr<Service>(new Service(std::move(state)));
}

int Service::port() const {
  return state_->port;
}

const std::string& Service::apiKey() const {
  return state_->apiKey;
}

std::string Service::baseUrl() const {
  const std::string& host = state_->host;
  bool ipv6 = host.find(':') != std::string::npos;
  return "http://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(state_->port);
}

bool Service::running() const {
  return state_->serving;
}

void Service::stop() {
  if (!state_->thread.joinable()) return;
  state_->server.stop();
  state_->thread.join();
}

}  // namespace skelmar::service
