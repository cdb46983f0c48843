#include "testlib/command_fixture.h"

#include "commandline/execute.h"
#include "commands/command_tree.h"
#include "platform/output.h"

namespace skelmar::testlib {

CommandTest::CommandTest() : root(commands::buildCommandTree()) {
  env.set("HOME", home.str());
  // As in a real run, the configuration in memory is what the file holds: a save reads the file
  // afresh and applies only its own change.
  EXPECT_TRUE(config::saveConfig(config, env));
  commands::bindHandlers(*root, app);
}

CommandTest::~CommandTest() = default;

std::unique_ptr<api::HttpTransport> CommandTest::makeTransport() {
  auto transport = std::make_unique<FakeTransport>(kBaseUrl);
  transport_ = transport.get();
  return transport;
}

CommandTest::Run CommandTest::run(std::vector<std::string> args) {
  platform::StringOutput out;
  platform::StringOutput err;
  Run result;
  settings = commands::Settings(config);
  result.status = commandline::execute(*root, std::move(args), out, err);
  config = settings.current();
  result.out = out.text();
  result.err = err.text();
  return result;
}

std::string CommandTest::configFile() const {
  return readFile(home / ".skelmar" / "config.json");
}

}  // namespace skelmar::testlib
