/*
 * Finds the program folder from an environment variable, then the executable's link in /proc, then
 * the working directory, in that order.
 */
#include "app/ProgramFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

std::string ProgramFolder()
{
    namespace fs = std::filesystem;
    if (const char* dir = std::getenv("QVIMAGE_PROGRAM_DIR"); dir && *dir) {
        std::string folder = dir;
        // Trailing slashes are removed, but a lone "/" stays.
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        return folder;
    }
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.has_parent_path())
        return exe.parent_path().string();
    const fs::path cwd = fs::current_path(ec);
    return ec ? std::string(".") : cwd.string();
}
