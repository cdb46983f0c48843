/*
 * Runs the service inside the test process and talks to it over real HTTP. start() replaces any
 * running instance, and call() sends one request and decodes the answer, which the shorter helpers
 * and create() build on. restart() and editDataFile() rely on the data file outliving the service
 * object. Failures are recorded in GoogleTest and do not throw, so a helper may still return a
 * default Answer.
 */
#include "testlib/service_fixture.h"

#include <httplib.h>

#include "service/sqlite_database.h"

namespace skelmar::testlib {

using namespace service;

void ServiceTest::start(ServiceOptions options) {
  // The old instance goes first, so that two services do not have the data file open at once.
  service.reset();
  options.port = 0;
  if (options.dataFile.empty()) options.dataFile = dataFile();
  Result<std::unique_ptr<Service>> started = Service::start(options);
  // ASSERT leaves only this function; after a failed start `service` is null, which call() checks.
  ASSERT_TRUE(started.ok()) << started.error().message();
  service = std::move(*started);
  // A start that reports no key leaves the earlier one in place for a later restart().
  if (!service->apiKey().empty()) knownKey = service->apiKey();
}

void ServiceTest::restart() {
  ServiceOptions options;
  options.apiKey = knownKey;
  start(options);
}

void ServiceTest::editDataFile(std::string_view sql) {
  // The service stays stopped afterwards; a test that goes on to send requests has to start it
  // again.
  stop();
  Result<Database> db = Database::open(dataFile());
  ASSERT_TRUE(db.ok()) << db.error().message();
  Status done = db->exec(sql);
  ASSERT_TRUE(done.ok()) << done.error().message() << "\n" << sql;
}

Answer ServiceTest::call(std::string_view method, std::string_view target, std::string_view body,
                         std::optional<std::string> token, bool sendToken) {
  Answer answer;
  if (!service) {
    ADD_FAILURE() << "the service is not running";
    return answer;
  }
  httplib::Client client("127.0.0.1", service->port());
  // Keeps the client from escaping the target, so a test can send malformed or already escaped
  // ones.
  client.set_url_encode(false);
  client.set_connection_timeout(5);
  client.set_read_timeout(10);
  httplib::Request request;
  request.method = method;
  request.path = target;
  if (sendToken) request.set_header("Token", token ? *token : service->apiKey());
  // A POST gets the JSON content type even with an empty body; other methods get it only when
  // there is a body.
  if (!body.empty() || method == "POST") {
    request.body = body;
    request.set_header("Content-Type", "application/json");
  }
  httplib::Response response;
  httplib::Error error = httplib::Error::Success;
  // Only a transport failure ends up here. An error status from the service is a normal answer for
  // the test to judge.
  if (!client.send(request, response, error)) {
    ADD_FAILURE() << method << " " << target << " failed: " << httplib::to_string(error);
    return answer;
  }
  answer.status = response.status;
  answer.body = response.body;
  answer.contentType = response.get_header_value("Content-Type");
  answer.allow = response.get_header_value("Allow");
  // A HEAD answer has no body, and parsing the empty text would count as a failure.
  if (method == "HEAD") return answer;
  Result<json::Document> decoded = json::parse(response.body);
  if (decoded) {
    answer.json = std::move(*decoded);
  } else {
    ADD_FAILURE() << method << " " << target << " answered no JSON: " << response.body;
  }
  return answer;
}

std::string ServiceTest::create(std::string_view collection, std::string_view body) {
  Answer a = post(collection, body);
  EXPECT_EQ(a.status, 201) << collection << " " << body << ": " << a.body;
  // Copied because the decoded document goes away with `a`.
  return std::string(a["tid"].string());
}

std::vector<std::string> ServiceTest::deviceTids() {
  std::vector<std::string> tids;
  Answer a = get("/v1/devices");
  for (std::size_t i = 0; i < a.size(); ++i)
    tids.emplace_back(a.item(i)["tid"].string());
  return tids;
}

bool isUtcTimestamp(std::string_view text) {
  // std::regex is avoided: GCC 12 warns inside it in the sanitizer build.
  constexpr std::string_view form = "dddd-dd-ddTdd:dd:ddZ";
  if (text.size() != form.size()) return false;
  for (std::size_t i = 0; i < form.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (form[i] == 'd' ? !digit : text[i] != form[i]) return false;
  }
  return true;
}

}  // namespace skelmar::testlib
