/*
 * Gives each fuzz target a scratch folder for this process, made on first call and removed by an
 * exit handler, plus helpers that write an input to a named file, read a file back whole, and end
 * the run with a message. Targets pass scratchFolder's path to writeInput, because the readers
 * under test open files by name.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fuzz {

const std::string& scratchFolder()
{
    // Kept until the exit handler has removed the folder.
    static const std::string* folder = [] {
        namespace fs = std::filesystem;
        // The process id in the name keeps parallel fuzzing processes out of each other's folders.
        const fs::path p = fs::temp_directory_path() / ("qv-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(p);
        auto* kept = new std::string(p.string());
        // The handler is registered once, on the first call, and deletes the whole folder,
        // ignoring any error.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(*folder, ec);
        });
        return kept;
    }();
    return *folder;
}

std::string writeInput(const std::string& folder, const std::string& name, const uint8_t* data,
                       size_t size)
{
    const std::string path = folder + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // An empty input still makes an empty file. A failed open, a short write or a failed close
    // aborts.
    if (!f || (size != 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0)
        fail("cannot write the input file");
    return path;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    // Aborting lets libFuzzer record the run as a crash, together with its input.
    std::abort();
}

}  // namespace fuzz
