#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "api/client.h"
#include "commandline/command.h"
#include "commands/app.h"
#include "config/config.h"
#include "platform/environment.h"
#include "testlib/fake_transport.h"
#include "testlib/temp_dir.h"

namespace skelmar::testlib {

// The program's command tree with its handlers bound to an App of this process: a configuration
// signed in to kBaseUrl, a client over a FakeTransport and a fresh HOME. A test registers the
// exchanges it expects, runs a command line and reads what the command printed; any unused or
// unexpected exchange fails it.
class CommandTest : public ::testing::Test {
 protected:
  static constexpr const char* kBaseUrl = "https://service.test";
  static constexpr const char* kKey = "test-key-0123456789";

  struct Run {
    int status = -1;
    std::string out, err;
  };

  CommandTest();
  ~CommandTest() override;
  void TearDown() override { transport().verify(); }

  Run run(std::vector<std::string> args);
  FakeTransport& transport() { return *transport_; }
  // The text of the configuration file; empty when there is none.
  std::string configFile() const;

  TempDir home;
  platform::MapEnvironment env;
  config::Config config{kKey, kBaseUrl};

 private:
  std::unique_ptr<api::HttpTransport> makeTransport();
  FakeTransport* transport_ = nullptr;  // owned by the client

 protected:
  api::Client client{config, makeTransport()};
  commands::App app{config, client, env};
  std::unique_ptr<commandline::Command> root;
};

}  // namespace skelmar::testlib
