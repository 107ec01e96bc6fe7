#pragma once
// What the fuzz targets share: a private scratch folder and the input written to a file in it
// (the readers under test open files by name).
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// A folder of this process under the system's temporary folder, made on first use.
const std::string& scratchFolder();

// Writes `size` bytes to `folder`/`name`; returns the path. Aborts when the write fails, since
// a target that cannot write its input tests nothing.
std::string writeInput(const std::string& folder, const std::string& name, const uint8_t* data,
                       size_t size);

// Reads a whole file; empty when it cannot be read.
std::string readFile(const std::string& path);

// Ends the run as a finding, with a message: for properties the sanitizers cannot see.
[[noreturn]] void fail(const char* what);

}  // namespace fuzz
