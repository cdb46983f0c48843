// skelmar: start-up in its fixed order, then one command.
#include <new>
#include <string>
#include <vector>

#include "api/client.h"
#include "commandline/execute.h"
#include "commands/app.h"
#include "commands/command_tree.h"
#include "config/config.h"
#include "platform/core_dumps.h"
#include "platform/desktop_start.h"
#include "platform/environment.h"
#include "platform/output.h"
#include "platform/process_arguments.h"
#include "render/terminal_safe_output.h"

namespace {

int run(const std::vector<std::string>& args, skelmar::platform::Output& out,
        skelmar::platform::Output& err) {
  using namespace skelmar;
  platform::ProcessEnvironment env;
  Result<config::Config> loaded = config::loadConfig(env);
  if (!loaded) {
    err.write("Error loading config: " + loaded.error().message() + "\n");
    return 1;
  }
  commands::Settings settings(std::move(loaded).value());
  api::Client client = api::NewClient(env);
  commands::App app{settings, client, env};
  std::unique_ptr<commandline::Command> rootCmd = commands::buildCommandTree(&app);
  // Started by a double-click on Windows: say how to use the program instead (status 1).
  if (platform::showDesktopStartNotice(err)) return 1;
  return commandline::execute(*rootCmd, args, out, err);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace skelmar;
  platform::forbidCoreDumps();
  platform::ignoreBrokenPipes();
  platform::rememberArguments(argc, argv);
  platform::FileOutput stdoutFile(1);
  platform::FileOutput stderrFile(2);
  render::TerminalSafeOutput out(stdoutFile);
  render::TerminalSafeOutput err(stderrFile);
  int status = 1;
  try {
    status = run(platform::commandLineArguments(argc, argv), out, err);
  } catch (const std::bad_alloc&) {
    // Whatever ran out of memory has been released on the way here. Handlers print their
    // failures on standard output; so does this one.
    out.write("Error: out of memory\n");
  }
  out.flush();
  err.flush();
  stdoutFile.flush();
  status = platform::finishStandardOutput(stdoutFile, err, status);
  stderrFile.flush();
  return status;
}
