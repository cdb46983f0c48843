// The layers of src/: a folder's files include only their own folder and the folders below it.
// The table is the build's own (src/CMakeLists.txt links each folder's library with the folders it
// builds on and hands the same list here); this test is what keeps the includes to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace skelmar {
namespace {

namespace fs = std::filesystem;

using Layers = std::map<std::string, std::set<std::string>>;

// The table as the build writes it: "folder:used,used folder: ...".
Layers parseLayers(std::string_view text) {
  Layers layers;
  auto next = [](std::string_view& rest, char separator) {
    const std::size_t end = rest.find(separator);
    const std::string_view part = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    return part;
  };
  while (!text.empty()) {
    std::string_view entry = next(text, ' ');
    std::set<std::string>& used = layers[std::string(next(entry, ':'))];
    while (!entry.empty())
      used.insert(std::string(next(entry, ',')));
  }
  return layers;
}

// What each folder builds on directly; what those build on comes with them. Files directly in
// src/ (main.cpp) may use everything.
const Layers kLayers = parseLayers(SKELMAR_LAYERS);

// The folders `folder` may include: itself and everything below it.
std::set<std::string> reachable(const Layers& layers, const std::string& folder) {
  std::set<std::string> seen{folder};
  std::vector<std::string> todo{folder};
  while (!todo.empty()) {
    auto found = layers.find(todo.back());
    todo.pop_back();
    if (found == layers.end()) continue;
    for (const std::string& used : found->second) {
      if (seen.insert(used).second) todo.push_back(used);
    }
  }
  return seen;
}

// The file named by a line `#include "name"` (blanks allowed around the `#`), or "".
std::string quotedInclude(std::string_view line) {
  auto skipBlanks = [&line] {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
      line.remove_prefix(1);
  };
  skipBlanks();
  if (!line.starts_with('#')) return "";
  line.remove_prefix(1);
  skipBlanks();
  if (!line.starts_with("include")) return "";
  line.remove_prefix(7);
  skipBlanks();
  if (!line.starts_with('"')) return "";
  line.remove_prefix(1);
  const auto end = line.find('"');
  return end == std::string_view::npos ? "" : std::string(line.substr(0, end));
}

// The includes of one file (`path` relative to src/) that break the layers, one line each.
std::vector<std::string> strayIncludes(const Layers& layers, const std::string& path,
                                       const std::string& text) {
  std::vector<std::string> faults;
  const std::string folder = fs::path(path).parent_path().generic_string();
  const bool top = folder.empty();
  if (!top && !layers.contains(folder)) {
    faults.push_back("src/" + path + ": folder " + folder + " has no place in the layers");
    return faults;
  }
  const std::set<std::string> allowed = top ? std::set<std::string>{} : reachable(layers, folder);
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::string included = quotedInclude(line);
    if (included.empty()) continue;
    const auto slash = included.find('/');
    if (slash == std::string::npos) continue;  // a file of the same folder
    const std::string target = included.substr(0, slash);
    std::string fault;
    if (!layers.contains(target)) {
      fault = "names no folder of src/";
    } else if (!top && !allowed.contains(target)) {
      fault = folder + " may not use " + target;
    }
    if (!fault.empty())
      faults.push_back("src/" + path + " includes \"" + included + "\": " + fault);
  }
  return faults;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Layering, EveryIncludeUnderSrcFollowsTheLayers) {
  const fs::path src = SKELMAR_SOURCE_DIR "/src";
  std::vector<std::string> faults;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() ||
        (extension != ".h" && extension != ".cpp" && extension != ".inc"))
      continue;
    ++files;
    const std::string path = fs::relative(entry.path(), src).generic_string();
    for (std::string& fault : strayIncludes(kLayers, path, readFile(entry.path())))
      faults.push_back(std::move(fault));
  }
  EXPECT_GT(files, 100);  // the walk found the sources
  for (const std::string& fault : faults)
    ADD_FAILURE() << fault;
}

TEST(Layering, TheBuildsTableIsRead) {
  EXPECT_EQ(parseLayers("support: json:support commands:json,support"),
            (Layers{{"support", {}}, {"json", {"support"}}, {"commands", {"json", "support"}}}));
  // The build's table has every folder, and the lowest builds on nothing.
  EXPECT_EQ(kLayers.size(), 8u);
  ASSERT_TRUE(kLayers.contains("support"));
  EXPECT_TRUE(kLayers.at("support").empty());
  EXPECT_EQ(kLayers.at("render"), (std::set<std::string>{"json", "platform"}));
}

TEST(Layering, AStrayIncludeIsNamedWithItsFile) {
  struct Case {
    std::string path, text;
    std::vector<std::string> faults;
  };
  const std::vector<Case> cases = {
      {"config/config_store.cpp",
       "#include \"config/config.h\"\n#include \"json/writer.h\"\n#include \"support/error.h\"\n"
       "#include <curl/curl.h>\n#include \"quote_table.inc\"\n",
       {}},
      {"json/value.cpp",
       "#include <string>\n  #  include \"render/table.h\"  // for a look\n",
       {"src/json/value.cpp includes \"render/table.h\": json may not use render"}},
      {"commandline/flag.h",
       "#include \"commands/app.h\"\n#include \"service/service.h\"\n",
       {"src/commandline/flag.h includes \"commands/app.h\": commandline may not use commands",
        "src/commandline/flag.h includes \"service/service.h\": names no folder of src/"}},
      {"main.cpp", "#include \"commands/command_tree.h\"\n#include \"api/client.h\"\n", {}},
      {"extras/thing.cpp",
       "#include \"support/error.h\"\n",
       {"src/extras/thing.cpp: folder extras has no place in the layers"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(strayIncludes(kLayers, c.path, c.text), c.faults) << c.path;
}

// tests/ is an include root too: only the shared helpers have headers there, under testlib/,
// so that no test header can be taken for one of src/'s.
TEST(Layering, TestHeadersLiveInTestlibOnly) {
  const fs::path tests = SKELMAR_SOURCE_DIR "/tests";
  for (const auto& entry : fs::recursive_directory_iterator(tests)) {
    if (entry.path().extension() != ".h") continue;
    const std::string path = fs::relative(entry.path(), tests).generic_string();
    EXPECT_TRUE(path.starts_with("testlib/")) << "tests/" << path;
  }
}

}  // namespace
}  // namespace skelmar
