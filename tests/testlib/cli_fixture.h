#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "testlib/program.h"
#include "testlib/temp_dir.h"
#include "testlib/test_server.h"

namespace skelmar::testlib {

// A fresh home directory and a scripted service for the real binary.
class CliTest : public ::testing::Test {
 protected:
  RunResult run(const std::vector<std::string>& args, const RunOptions& options = {}) {
    return runSkelmar(args, home.str(), options);
  }
  std::filesystem::path configFile() const { return home / ".skelmar" / "config.json"; }
  // Stores a configuration pointing at the test service.
  void writeConfig(const std::string& key, const std::string& baseUrl) {
    std::filesystem::create_directories(configFile().parent_path());
    writeFile(configFile(),
              "{\n  \"api_key\": \"" + key + "\",\n  \"base_url\": \"" + baseUrl + "\"\n}");
  }
  void signIn(const std::string& key = "test-key-0123456789") {
    writeConfig(key, server->baseUrl());
  }
  std::string config() const { return readFile(configFile()); }

  TempDir home;
  std::unique_ptr<TestServer> server = TestServer::start();
};

}  // namespace skelmar::testlib
