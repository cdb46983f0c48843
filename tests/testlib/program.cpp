/*
 * Builds the argument list and a fresh environment for the skelmar binary and passes both to
 * runChild().
 */
#include "testlib/program.h"

namespace skelmar::testlib {

RunResult runSkelmar(const std::vector<std::string>& args, const std::string& home,
                     const RunOptions& options) {
  std::vector<std::string> argv{SKELMAR_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env{"PATH=/usr/local/bin:/usr/bin:/bin"};
  // With homeUnset the home argument is ignored.
  if (!options.homeUnset) env.push_back("HOME=" + home);
  for (const auto& [name, value] : options.env)
    env.push_back(name + "=" + value);
  return runChild(argv, env, options);
}

}  // namespace skelmar::testlib
