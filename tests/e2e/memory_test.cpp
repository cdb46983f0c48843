// The real program under a limit on its address space: a long list of small entries prints in
// little memory, and running out of memory while decoding or printing ends the run with an error
// line and status 1 instead of an abort.
#include <cstdio>

#include "testlib/cli_fixture.h"

namespace skelmar {
using namespace skelmar::testlib;
namespace {

// The program itself maps less than 30 MiB; this leaves room for a reply of a few dozen MB and
// its printing, but not for values that take many times the reply.
constexpr unsigned long kAddressSpace = 128ul << 20;

class MemoryTest : public CliTest {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any useful limit";
#endif
    signIn();
    limited.addressSpaceLimit = kAddressSpace;
  }
  RunOptions limited;
};

// `entries` copies of `entry`, as a JSON array.
std::string listOf(std::size_t entries, const std::string& entry) {
  std::string list = "[";
  for (std::size_t i = 0; i < entries; ++i) {
    if (i > 0) list += ',';
    list += entry;
  }
  return list + "]";
}

TEST_F(MemoryTest, AListOfManySmallEntriesPrintsWithinTheLimit) {
  // Three bytes of reply per entry, and a row of its own for each: 6 MB of reply that once took
  // over 250 MiB to print.
  const std::size_t entries = 2'000'000;
  server->on("/v1/messages", Reply{200, {}, listOf(entries, "{}")});
  RunResult r = run({"messages", "list"}, limited);
  EXPECT_EQ(r.status, 0) << r.err << r.out.substr(0, 200);
  EXPECT_EQ(r.err, "");
  const std::string header =
      "TID    TITLE  APPLICATION  READ  CREATED\n"
      "───    ─────  ───────────  ────  ───────\n";
  const std::string row = "<nil>  <nil>  <nil>        ✗     <nil>\n";
  ASSERT_EQ(r.out.size(), header.size() + entries * row.size());
  EXPECT_EQ(r.out.substr(0, header.size() + row.size()), header + row);
  EXPECT_EQ(r.out.substr(r.out.size() - row.size()), row);
}

TEST_F(MemoryTest, ABigNestedListInAShownColumnPrintsWithinTheLimit) {
  // 10 MB of one-digit numbers in a shortened column and 2 MB in a whole one: decoded into values
  // and printed from them, the first alone once took over 190 MiB.
  const std::string title = listOf(5'000'000, "1");
  const std::string application = "[{\"a\":1}," + listOf(1'000'000, "2").substr(1);
  server->on(
      "/v1/messages",
      Reply{
          200, {}, R"([{"tid":"m1","title":)" + title + R"(,"application":)" + application + "}]"});
  RunResult r = run({"messages", "list"}, limited);
  ASSERT_EQ(r.status, 0) << r.err << r.out.substr(0, 200);
  EXPECT_EQ(r.err, "");
  std::string cell = "[map[a:1]";
  for (int i = 0; i < 1'000'000; ++i)
    cell += " 2";
  cell += ']';
  const std::string row =
      "m1   [1 1 1 1 1 1 1 1 1 1 1 1 1 ...  " + cell + "  \xE2\x9C\x97     <nil>\n";
  ASSERT_GT(r.out.size(), row.size());
  EXPECT_EQ(r.out.substr(r.out.size() - row.size()), row);
}

TEST_F(MemoryTest, ABigNestedObjectInAShownColumnPrintsWithinTheLimit) {
  // 23 MB of reply, nearly all of it in one object in a whole column: a member holding 10 MB of
  // one-digit numbers and one holding a million members in no order. Decoded into values, it
  // once took 340 MiB; the limit leaves the run about 4 times the reply.
  constexpr int kMembers = 1'000'000;  // the keys: k0000000 to k0999999, taken 7919 apart
  std::string members = "{", printedMembers = "map[";
  char key[16];
  for (int i = 0; i < kMembers; ++i) {
    const int k = static_cast<int>(static_cast<long>(i) * 7919 % kMembers);
    std::snprintf(key, sizeof key, "k%07d", k);
    members += (i > 0 ? ",\"" : "\"") + std::string(key) + "\":" + std::to_string(k % 10);
    std::snprintf(key, sizeof key, "k%07d", i);
    printedMembers += (i > 0 ? " " : "") + std::string(key) + ":" + std::to_string(i % 10);
  }
  const std::string object = R"({"x":"replaced","m":)" + members + R"(},"x":{"list":)" +
                             listOf(5'000'000, "1") + R"(,"b":2,"a":1}})";
  std::string printedList = "[1";
  for (int i = 1; i < 5'000'000; ++i)
    printedList += " 1";
  printedList += ']';
  server->on("/v1/messages",
             Reply{200, {}, R"([{"tid":"m1","title":"t","application":)" + object + "}]"});
  RunResult r = run({"messages", "list"}, limited);
  ASSERT_EQ(r.status, 0) << r.err << r.out.substr(0, 200);
  EXPECT_EQ(r.err, "");
  const std::string row = "m1   t      map[m:" + printedMembers +
                          "] x:map[a:1 b:2 list:" + printedList + "]]  \xE2\x9C\x97     <nil>\n";
  ASSERT_GT(r.out.size(), row.size());
  EXPECT_EQ(r.out.substr(r.out.size() - row.size()), row);
}

TEST_F(MemoryTest, RunningOutOfMemoryEndsWithAnErrorLine) {
  // 36 MB of empty objects: the reply fits, but they print as 72 MB ("map[] " for each "{},"),
  // and a value is printed whole: a view holds that text and the view made of it, a listing the
  // cell it makes.
  const std::string empties = listOf(12'000'000, "{}");
  server->on("/v1/messages/big", Reply{200, {}, R"({"title":)" + empties + "}"});
  server->on("/v1/messages", Reply{200, {}, R"([{"tid":"m1","application":)" + empties + "}]"});
  server->on("/v1/messages/small", Reply{200, {}, R"({"tid":"m1"})"});
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"messages", "get", "big"}, {"messages", "list"}}) {
    RunResult r = run(args, limited);
    EXPECT_EQ(r.status, 1) << ::testing::PrintToString(args);
    EXPECT_EQ(r.out, "Error: out of memory\n") << ::testing::PrintToString(args);
    EXPECT_EQ(r.err, "") << ::testing::PrintToString(args);
  }
  // The same limit leaves room for an ordinary run.
  RunResult small = run({"messages", "get", "small"}, limited);
  EXPECT_EQ(small.status, 0) << small.out << small.err;
}

TEST_F(MemoryTest, AViewTooBigToPrintShowsNothingOfIt) {
  // A text of 40 MB decodes within the limit, but the view that shows it does not fit beside it:
  // the title and the lines before the big one are not printed either.
  const std::string big(40'000'000, 'x');
  struct Case {
    std::vector<std::string> args;
    std::string path, reply;
  } cases[] = {
      {{"messages", "get", "m1"}, "/v1/messages/m1", R"({"tid":"m1","title":")" + big + R"("})"},
      // A big value on the line a view adds after its fields.
      {{"messages", "get", "m2"},
       "/v1/messages/m2",
       R"({"tid":"m2","attachment":{"file_name":")" + big + R"(","link":"l"}})"},
      {{"profile"}, "/v1/auth/profile", R"({"username":"u","subscription_status":")" + big + R"("})"},
      {{"apps", "create", "--name", "n"},
       "/v1/applications",
       R"({"tid":"a1","name":")" + big + R"(","color":"c"})"},
  };
  for (const Case& c : cases) {
    server->on(c.path, Reply{200, {}, c.reply});
    RunResult r = run(c.args, limited);
    EXPECT_EQ(r.status, 1) << c.path;
    EXPECT_EQ(r.out, "Error: out of memory\n") << c.path;
    EXPECT_EQ(r.err, "") << c.path;
  }
}

}  // namespace
}  // namespace skelmar
