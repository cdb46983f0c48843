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

// The program's command tree, built once, with its handlers bound to an App of this process:
// settings signed in to kBaseUrl, a client over a FakeTransport and a fresh HOME. A test registers
// the exchanges it expects, runs a command line and reads what the command printed; any unused or
// unexpected exchange fails it. `config` is what each run starts with, and after a run what it
// ended with (the record a change saved).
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
  commands::Settings settings{config};
  api::Client client{makeTransport()};
  commands::App app{settings, client, env};
  std::unique_ptr<commandline::Command> root;
};

}  // namespace skelmar::testlib
