// Flags bound to the members of a command's options: what the command line declares, and what a
// run fills in.
#include "commandline/flag_binding.h"

#include <gtest/gtest.h>

#include "commandline/command.h"
#include "commandline/flag_parser.h"

namespace skelmar::commandline {
namespace {

// The number and the switch have no initialisers, so their values must come from the bindings.
struct Options {
  std::string title;
  std::int64_t limit;
  bool quiet;
  std::string sort;
};

// Being constexpr, the table is evaluated by the compiler, so a binding it refuses stops the
// build.
constexpr auto kFlags = bindFlags<Options>({
    bindFlag(&Options::title, {"title", 't', "The title"}, "", Presence::Required),
    bindFlag(&Options::limit, {"limit", 0, "How many"}, 10),
    bindFlag(&Options::quiet, {"quiet", 'q', "Say less"}),
    bindFlag(&Options::sort, {"sort", 0, "Order"}, "desc"),
});

// The indexes below follow the order of the bindings in the table; the size is asserted first so
// that none of them reads past the end.
TEST(CommandlineFlagBinding, DeclaresEachFlagWithItsTypeDefaultAndMark) {
  const std::vector<Flag> flags = declaredFlags(kFlags);
  ASSERT_EQ(flags.size(), 4u);
  EXPECT_EQ(flags[0].name, "title");
  EXPECT_EQ(flags[0].shorthand, 't');
  EXPECT_EQ(flags[0].type, FlagType::String);
  EXPECT_TRUE(flags[0].required);
  EXPECT_EQ(flags[1].type, FlagType::Int);
  EXPECT_EQ(flags[1].defaultInt, 10);
  EXPECT_FALSE(flags[1].required);
  EXPECT_EQ(flags[2].type, FlagType::Switch);
  EXPECT_EQ(flags[2].help, "Say less");
  EXPECT_EQ(flags[3].type, FlagType::String);
  EXPECT_EQ(flags[3].defaultString, "desc");
}

TEST(CommandlineFlagBinding, FillsTheOptionsFromTheFlagsOfARun) {
  // The same table declares the flags here and reads them back below, so names and types agree on
  // both sides.
  Command command("tool");
  for (const Flag& flag : declaredFlags(kFlags))
    command.addFlag(flag);
  // "0x10" is hexadecimal, hence 16. The switch takes no value from the next word, which leaves
  // "x" positional.
  Result<ParsedFlags> given = parseFlags(command, {"-t", "Hi", "--limit=0x10", "-q", "x"});
  ASSERT_TRUE(given.ok()) << given.error().message();
  Options options = readOptions(kFlags, given->values);
  EXPECT_EQ(options.title, "Hi");
  EXPECT_EQ(options.limit, 16);
  EXPECT_TRUE(options.quiet);
  EXPECT_EQ(options.sort, "desc");  // not given: the default
  EXPECT_EQ(given->positional, std::vector<std::string>{"x"});

  // The same command again without words: parsing succeeds although the title is required, because
  // that check is not part of parseFlags. The earlier values are gone and the defaults return.
  Result<ParsedFlags> none = parseFlags(command, {});
  ASSERT_TRUE(none.ok());
  options = readOptions(kFlags, none->values);
  EXPECT_EQ(options.title, "");
  EXPECT_EQ(options.limit, 10);
  EXPECT_FALSE(options.quiet);
}

}  // namespace
}  // namespace skelmar::commandline
