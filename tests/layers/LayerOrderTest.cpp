// The folders of src/ stand in the layers of src/Layers.txt: no file includes a folder of a
// higher line, nor a folder beside its own, and every folder has its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Folder name -> its line in the layer file, from 0 at the bottom.
struct Layers {
    std::map<std::string, int> line;
    std::vector<std::vector<std::string>> lines;
};

Layers readLayers(const fs::path& file)
{
    Layers layers;
    std::ifstream in(file);
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty() || text[0] == '#')
            continue;
        std::istringstream words(text);
        std::vector<std::string> folders;
        for (std::string f; words >> f;) {
            layers.line[f] = int(layers.lines.size());
            folders.push_back(f);
        }
        if (!folders.empty())
            layers.lines.push_back(folders);
    }
    return layers;
}

std::string allowedBelow(const Layers& layers, int line)
{
    std::string text;
    for (int i = 0; i < line; ++i)
        for (const std::string& f : layers.lines[i])
            text += (text.empty() ? "" : ", ") + f;
    return text.empty() ? "no other folder" : "only " + text;
}

// One message per include against the order, naming the file, the include and the order.
std::vector<std::string> layerViolations(const fs::path& src, const Layers& layers)
{
    std::vector<std::string> found;
    static const std::regex include(R"re(^\s*#\s*include\s*"(([^"/]+)/[^"]*)")re");
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file())
            continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp")
            continue;
        const fs::path rel = fs::relative(entry.path(), src);
        if (rel.begin() == rel.end() || std::next(rel.begin()) == rel.end())
            continue;  // src/main.cpp stands above every folder
        const std::string folder = rel.begin()->string();
        const auto own = layers.line.find(folder);
        std::ifstream in(entry.path());
        std::string text;
        for (int n = 1; std::getline(in, text); ++n) {
            std::smatch m;
            if (text.find("include") == std::string::npos || !std::regex_search(text, m, include))
                continue;
            const std::string target = m[2].str();
            if (target == folder || !fs::is_directory(src / target))
                continue;
            const auto other = layers.line.find(target);
            if (own == layers.line.end() || other == layers.line.end())
                continue;  // reported by the folder check
            if (other->second < own->second)
                continue;
            std::ostringstream msg;
            msg << "src/" << rel.generic_string() << ":" << n << " includes \"" << m[1].str()
                << "\": " << folder << " may include " << allowedBelow(layers, own->second)
                << " (" << target
                << (other->second == own->second ? " stands beside " : " stands above ") << folder
                << " in src/Layers.txt)";
            found.push_back(msg.str());
        }
    }
    return found;
}

std::vector<std::string> unplacedFolders(const fs::path& src, const Layers& layers)
{
    std::vector<std::string> missing;
    for (const auto& entry : fs::directory_iterator(src))
        if (entry.is_directory() && !layers.line.count(entry.path().filename().string()))
            missing.push_back(entry.path().filename().string());
    return missing;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines)
        text += l + "\n";
    return text;
}

void writeFile(const fs::path& p, const std::string& text)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

}  // namespace

TEST(LayerOrder, NoFolderIncludesAFolderAboveOrBesideIt)
{
    const fs::path src = fs::path(QV_SOURCE_DIR) / "src";
    const Layers layers = readLayers(src / "Layers.txt");
    ASSERT_GE(layers.lines.size(), 2u) << "src/Layers.txt holds no order";
    EXPECT_EQ(joined(layerViolations(src, layers)), "");
}

TEST(LayerOrder, EveryFolderOfSrcHasItsLayer)
{
    const fs::path src = fs::path(QV_SOURCE_DIR) / "src";
    const Layers layers = readLayers(src / "Layers.txt");
    EXPECT_EQ(joined(unplacedFolders(src, layers)), "")
        << "a folder of src/ is missing from src/Layers.txt";
    for (const auto& [folder, line] : layers.line)
        EXPECT_TRUE(fs::is_directory(src / folder)) << folder << " is in src/Layers.txt only";
}

// The check itself, on a small tree: an include upwards and one sideways are named with their
// file, line and the order; includes downwards, within a folder, of a system header or of a
// name that is no folder pass.
TEST(LayerOrder, ThePlantedIncludesAreNamed)
{
    const fs::path root = fs::path(testing::TempDir()) / "layer-order-tree";
    fs::remove_all(root);
    writeFile(root / "Layers.txt", "# lowest first\nbase side\nmiddle\ntop\n");
    writeFile(root / "base/A.h", "#pragma once\n#include <vector>\n#include \"base/B.h\"\n");
    writeFile(root / "side/S.h", "#pragma once\n#include <string>\n");
    writeFile(root / "middle/M.cpp",
              "#include \"middle/M.h\"\n#include \"base/A.h\"\n#include \"side/S.h\"\n"
              "#include \"gtest/gtest.h\"\n\n#include \"top/T.h\"\n");
    writeFile(root / "base/C.cpp", "// a comment\n  #  include \"side/S.h\"\n");
    writeFile(root / "top/T.h", "#include \"middle/M.h\"\n");
    writeFile(root / "main.cpp", "#include \"top/T.h\"\n");
    const Layers layers = readLayers(root / "Layers.txt");

    std::vector<std::string> found = layerViolations(root, layers);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(joined(found),
              "src/base/C.cpp:2 includes \"side/S.h\": base may include no other "
              "folder (side stands beside base in src/Layers.txt)\n"
              "src/middle/M.cpp:6 includes \"top/T.h\": middle may include only base, side "
              "(top stands above middle in src/Layers.txt)\n");

    writeFile(root / "extra/E.h", "#pragma once\n");
    EXPECT_EQ(joined(unplacedFolders(root, layers)), "extra\n");
    fs::remove_all(root);
}
