#pragma once
// Reading a file whole and running a shell command, for the tests that check files with
// outside tools.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace qvtest {

// The whole file; empty when it cannot be read.
inline std::string readAll(const std::string& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the command writes to its output and error output.
inline std::string run(const std::string& command)
{
    std::string out;
    if (std::FILE* p = popen((command + " 2>&1").c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

// A path as one shell word.
inline std::string q(const std::string& path) { return "'" + path + "'"; }

}  // namespace qvtest
