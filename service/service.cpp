#include "service/service.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "service/json_object.h"
#include "service/router.h"
#include "service/store_file.h"
#include "service/timestamp.h"

namespace skelmar::service {

struct Service::State {
  httplib::Server server;
  std::mutex mutex;  // guards store
  Store store;
  std::string dataFile;
  std::string host;
  std::string apiKey;
  int port = 0;
  std::thread thread;
  std::atomic<bool> serving{false};

  void handle(const httplib::Request& request, httplib::Response& response);
};

namespace {

// httplib matches handlers by regular expression against the decoded path; this one takes every
// path, newlines included, so that routing works on the raw target alone.
constexpr const char* kEveryPath = R"([\s\S]*)";

// A larger request body gets 413.
constexpr std::size_t kLargestBody = 16 << 20;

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

// The data to start with, and whether it is new (seeded rather than read from the data file).
struct StartData {
  Store store;
  bool fresh = false;
};

Result<StartData> loadOrSeed(const std::string& dataFile, std::string_view now) {
  if (!dataFile.empty()) {
    Result<std::optional<Store>> loaded = loadStore(dataFile);
    if (!loaded) return Error::wrap("cannot read the data file", loaded.error());
    if (*loaded) return StartData{std::move(**loaded), false};
  }
  Result<Store> seeded = seededStore(now);
  if (!seeded) return seeded.error();
  return StartData{std::move(*seeded), true};
}

}  // namespace

void Service::State::handle(const httplib::Request& request, httplib::Response& response) {
  std::optional<std::string_view> token;
  auto header = request.headers.find("Token");
  if (header != request.headers.end()) token = header->second;
  Reply reply;
  {
    std::lock_guard<std::mutex> lock(mutex);
    std::string now = formatUtc(std::chrono::system_clock::now());
    reply = route(store, now, Incoming{request.method, request.target, token, request.body});
    if (reply.changed && !dataFile.empty()) {
      // The change stays in memory; the next successful write keeps it.
      Status saved = saveStore(dataFile, store);
      if (!saved) reply = errorReply(500, "cannot write the data file: " + saved.error().message());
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
  state->dataFile = options.dataFile;
  state->host = options.host;
  std::string now = formatUtc(std::chrono::system_clock::now());

  Result<StartData> data = loadOrSeed(options.dataFile, now);
  if (!data) return data.error();
  state->store = std::move(data->store);
  Result<StartKey> key = ensureStartKey(state->store, options.apiKey, now);
  if (!key) return key.error();
  state->apiKey = key->token;
  if (!options.dataFile.empty() && (data->fresh || key->added)) {
    Status saved = saveStore(options.dataFile, state->store);
    if (!saved) return Error::wrap("cannot write the data file", saved.error());
  }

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
  server.set_keep_alive_timeout(1);  // an idle connection holds up stop() no longer than this
  server.set_payload_max_length(kLargestBody);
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
