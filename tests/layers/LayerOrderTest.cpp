// The folders of src/ stand in the layers of src/Layers.txt: no file includes a folder of a
// higher line, nor a folder beside its own, and every folder has its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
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

// A file's lines as the preprocessor sees them: continued lines joined (numbered by their first
// line) and comments replaced by a space; string and character literals are kept as written.
std::vector<std::pair<int, std::string>> logicalLines(const std::string& text)
{
    std::vector<std::pair<int, std::string>> lines;
    std::string line;
    int lineNo = 1;
    int startNo = 1;
    size_t i = 0;
    auto endLine = [&] {
        lines.emplace_back(startNo, line);
        line.clear();
        startNo = lineNo;
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size() && text[i + 1] == '\n') {  // continued line
            i += 2;
            ++lineNo;
        } else if (c == '\n') {
            ++lineNo;
            ++i;
            endLine();
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') {
                if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\n')
                    ++lineNo, ++i;
                ++i;
            }
            line += ' ';
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const size_t close = text.find("*/", i + 2);
            const size_t stop = close == std::string::npos ? text.size() : close + 2;
            lineNo += int(std::count(text.begin() + i, text.begin() + stop, '\n'));
            i = stop;
            line += ' ';
        } else if (c == '"' && i > 0 && text[i - 1] == 'R' &&
                   (i < 2 || !(std::isalnum((unsigned char)text[i - 2]) || text[i - 2] == '_') ||
                    text[i - 2] == '8' || text[i - 2] == 'u' || text[i - 2] == 'U' ||
                    text[i - 2] == 'L')) {
            // A raw string: R"delimiter( ... )delimiter", kept as written.
            const size_t open = text.find('(', i);
            std::string close = ")";
            if (open != std::string::npos)
                close += text.substr(i + 1, open - i - 1);
            close += '"';
            const size_t end = open == std::string::npos ? std::string::npos : text.find(close, open);
            const size_t stop = end == std::string::npos ? text.size() : end + close.size();
            lineNo += int(std::count(text.begin() + i, text.begin() + stop, '\n'));
            line.append(text, i, stop - i);
            i = stop;
        } else if (c == '"' || c == '\'') {
            line += c;
            for (++i; i < text.size() && text[i] != c && text[i] != '\n'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size()) {
                    if (text[i + 1] == '\n')
                        ++lineNo;
                    line += text[i++];
                }
                line += text[i];
            }
            if (i < text.size() && text[i] == c)
                line += text[i++];
        } else {
            line += c;
            ++i;
        }
    }
    if (!line.empty())
        endLine();
    return lines;
}

// The folder of `root` a header lands in, as the compiler finds it: a quoted name first beside
// the including file, then (as an angle name) from the root, which is the program's include
// folder. Empty for a header outside the folders of the root (the system's, a library's).
std::string includedFolder(const fs::path& root, const fs::path& includer, const std::string& name,
                           bool quoted)
{
    fs::path found = (includer.parent_path() / name).lexically_normal();
    if (!quoted || !fs::exists(found))
        found = (root / name).lexically_normal();
    const fs::path rel = found.lexically_relative(root.lexically_normal());
    if (rel.empty() || *rel.begin() == ".." || std::next(rel.begin()) == rel.end())
        return {};
    const std::string folder = rel.begin()->string();
    return fs::is_directory(root / folder) ? folder : std::string();
}

// What follows the directive of an include line ("#include", "%:include_next", "# import"),
// spaces skipped, to the end of the line; none for any other line, or one broken inside.
std::optional<std::string> includeRest(const std::string& text)
{
    const char* const spaces = " \t\n\v\f\r";
    size_t at = text.find_first_not_of(spaces);
    if (at == std::string::npos)
        return std::nullopt;
    if (text[at] == '#')
        at += 1;
    else if (text.compare(at, 2, "%:") == 0)
        at += 2;
    else
        return std::nullopt;
    at = text.find_first_not_of(spaces, at);
    for (const std::string word : {"include_next", "include", "import"}) {
        if (at == std::string::npos || text.compare(at, word.size(), word) != 0)
            continue;
        const size_t end = at + word.size();
        const unsigned char next = end < text.size() ? static_cast<unsigned char>(text[end]) : ' ';
        if (std::isalnum(next) || next == '_')
            continue;   // a longer word
        const size_t from = std::min(text.find_first_not_of(spaces, end), text.size());
        const std::string rest = text.substr(from);
        if (rest.find_first_of("\n\r") != std::string::npos)
            return std::nullopt;
        return rest;
    }
    return std::nullopt;
}

// One message per include against the order, naming the file, the include and the order. Every
// form the compiler takes is read: quoted and angle names, names relative to the including file
// (../), spaces around the #, the %: spelling, include_next and import, comments within the
// directive and continued lines. An include through a macro cannot be placed and is named too.
std::vector<std::string> layerViolations(const fs::path& src, const Layers& layers)
{
    std::vector<std::string> found;
    static const std::set<std::string> sources = {".h",  ".hh",  ".hpp", ".hxx", ".cpp", ".cc",
                                                  ".cxx", ".c", ".inl", ".ipp", ".tpp"};
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file() || !sources.count(entry.path().extension().string()))
            continue;
        const fs::path rel = fs::relative(entry.path(), src);
        if (rel.begin() == rel.end() || std::next(rel.begin()) == rel.end())
            continue;  // src/main.cpp stands above every folder
        const std::string folder = rel.begin()->string();
        const auto own = layers.line.find(folder);
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream whole;
        whole << in.rdbuf();
        for (const auto& [n, text] : logicalLines(whole.str())) {
            const std::optional<std::string> directive = includeRest(text);
            if (!directive)
                continue;
            const std::string& rest = *directive;
            const char open = rest.empty() ? '\0' : rest[0];
            const size_t close = open == '"' ? rest.find('"', 1) : open == '<' ? rest.find('>', 1)
                                                                              : std::string::npos;
            std::ostringstream msg;
            msg << "src/" << rel.generic_string() << ":" << n << " ";
            if (close == std::string::npos) {
                msg << "includes " << rest << ": the header of a macro cannot be placed in "
                    << "src/Layers.txt; name it";
                found.push_back(msg.str());
                continue;
            }
            const std::string name = rest.substr(1, close - 1);
            const std::string target = includedFolder(src, entry.path(), name, open == '"');
            if (target.empty() || target == folder)
                continue;
            const auto other = layers.line.find(target);
            if (own == layers.line.end() || other == layers.line.end())
                continue;  // reported by the folder check
            if (other->second < own->second)
                continue;
            msg << "includes " << rest.substr(0, close + 1) << ": " << folder << " may include "
                << allowedBelow(layers, own->second) << " (" << target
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

// Every form of include the compiler takes is read: from middle/ (and middle/sub/), each line
// either reaches top/ (named once, with the line it starts on) or stays within the order. A
// quoted name is looked for beside the including file first, as the compiler does.
TEST(LayerOrder, EveryIncludeFormIsRead)
{
    const fs::path root = fs::path(testing::TempDir()) / "layer-include-forms";
    fs::remove_all(root);
    writeFile(root / "Layers.txt", "base\nmiddle\ntop\n");
    writeFile(root / "base/A.h", "#pragma once\n");
    writeFile(root / "middle/M.h", "#pragma once\n");
    writeFile(root / "middle/sub/top/T.h", "#pragma once\n");  // found first by middle/sub/
    writeFile(root / "top/T.h", "#pragma once\n");
    const Layers layers = readLayers(root / "Layers.txt");

    struct Case {
        const char* file;
        const char* text;
        const char* named;  // the include as the message names it; null: it passes
        int line = 1;       // the line the message names
    };
    const Case cases[] = {
        {"middle/angle.cpp", "#include <top/T.h>\n", "<top/T.h>"},
        {"middle/relative.cpp", "#include \"../top/T.h\"\n", "\"../top/T.h\""},
        {"middle/sub/deeper.cpp", "#include \"../../top/T.h\"\n", "\"../../top/T.h\""},
        {"middle/detour.cpp", "#include \"./../middle/../top/T.h\"\n", "\"./../middle/../top/T.h\""},
        {"middle/spaces.cpp", "  #   include   \"top/T.h\"\n", "\"top/T.h\""},
        {"middle/tabs.cpp", "\t#\tinclude\t<top/T.h>\n", "<top/T.h>"},
        {"middle/tight.cpp", "#include\"top/T.h\"\n", "\"top/T.h\""},
        {"middle/digraph.cpp", "%:include \"top/T.h\"\n", "\"top/T.h\""},
        {"middle/next.cpp", "#include_next <top/T.h>\n", "<top/T.h>"},
        {"middle/import.cpp", "#import \"top/T.h\"\n", "\"top/T.h\""},
        {"middle/comment.cpp", "#/* a */include /* b */ \"top/T.h\" // c\n", "\"top/T.h\""},
        {"middle/continued.cpp", "int a;\n#include \\\n  \"top/T.h\"\n", "\"top/T.h\"", 2},
        {"middle/afterLiteral.cpp", "const char* s = \"/*\";\n#include \"top/T.h\"\n", "\"top/T.h\"", 2},
        {"middle/afterRaw.cpp", "auto s = R\"x(\"/*)x\";\n#include <top/T.h>\n", "<top/T.h>", 2},
        {"middle/macro.cpp", "#include TOP_HEADER\n", "TOP_HEADER"},
        // Within the order, or no include at all.
        {"middle/own.cpp", "#include \"M.h\"\n#include \"../middle/M.h\"\n", nullptr},
        {"middle/below.cpp", "#include \"../base/A.h\"\n#include <base/A.h>\n", nullptr},
        {"middle/sub/beside.cpp", "#include \"top/T.h\"\n", nullptr},  // middle/sub/top/T.h
        {"middle/system.cpp", "#include <vector>\n#include \"gtest/gtest.h\"\n", nullptr},
        {"middle/lineComment.cpp", "// #include \"top/T.h\"\n", nullptr},
        {"middle/blockComment.cpp", "/*\n#include \"top/T.h\"\n*/\n", nullptr},
        {"middle/inLiteral.cpp", "const char* s = \"#include <top/T.h>\";\n", nullptr},
        {"middle/inRaw.cpp", "auto s = R\"(\n#include <top/T.h>\n)\";\n", nullptr},
        {"middle/hasInclude.cpp", "#if __has_include(<top/T.h>)\n#endif\n", nullptr},
    };
    for (const Case& c : cases)
        writeFile(root / c.file, c.text);

    std::vector<std::string> found = layerViolations(root, layers);
    for (const Case& c : cases) {
        std::vector<std::string> forFile;
        for (const std::string& f : found)
            if (f.rfind(std::string("src/") + c.file + ":", 0) == 0)
                forFile.push_back(f);
        if (!c.named) {
            EXPECT_EQ(joined(forFile), "") << c.file;
            continue;
        }
        ASSERT_EQ(forFile.size(), 1u) << c.file << "\n" << joined(forFile);
        const std::string named = std::to_string(c.line) + " includes " + c.named;
        EXPECT_NE(forFile[0].find(':' + named), std::string::npos) << c.file << ": " << forFile[0];
    }
    fs::remove_all(root);
}
