// Reading named files through files/RegularFile: every byte from the start, the size limits
// exactly, a file shorter than it says, and anything that is not a regular file refused
// without waiting on it.
#include "files/RegularFile.h"
#include "FolderFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

class RegularFileTest : public FolderFixture {
protected:
    // Bytes that differ from their neighbours, so that a read one byte off never matches.
    static std::string pattern(size_t size)
    {
        std::string bytes(size, '\0');
        uint32_t x = 12345;
        for (char& b : bytes) {
            x = x * 1103515245u + 12345u;
            b = char(x >> 16);
        }
        for (size_t i = 1; i < size; ++i)
            if (bytes[i] == bytes[i - 1])
                bytes[i] = char(bytes[i] + 1);
        return bytes;
    }
    static std::string text(const std::vector<uint8_t>& bytes)
    {
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(RegularFileTest, EveryReaderGetsEveryByteFromTheStart)
{
    const std::string bytes = pattern(70001);
    const std::string file = path("image.img");
    put(file, bytes);

    std::vector<uint8_t> whole;
    ASSERT_EQ(readRegularFile(file, whole, kAnyFileSize), RegularFileRead::Read);
    EXPECT_EQ(text(whole), bytes);

    std::FILE* stream = nullptr;
    ASSERT_EQ(openRegularFileForReading(file, stream), RegularFileOpen::Opened);
    ASSERT_NE(stream, nullptr);
    std::string streamed(bytes.size() + 1, '\0');
    streamed.resize(std::fread(streamed.data(), 1, streamed.size(), stream));
    std::fclose(stream);
    EXPECT_EQ(streamed, bytes);

    // The descriptor: at the start, blocking again, closed on exec, with the file's size.
    RegularFileOpen why = RegularFileOpen::Missing;
    uint64_t size = 0;
    const int fd = openRegularFileDescriptor(file, why, kAnyFileSize, &size);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(why, RegularFileOpen::Opened);
    EXPECT_EQ(size, bytes.size());
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    std::string start(16, '\0');
    ASSERT_EQ(::read(fd, start.data(), start.size()), ssize_t(start.size()));
    EXPECT_EQ(start, bytes.substr(0, 16));
    ::close(fd);

    // The start of the file, at most as many bytes as asked, and its whole length.
    for (const size_t count : {size_t(0), size_t(1), size_t(4096), bytes.size() - 1, bytes.size(),
                               bytes.size() + 1, size_t(1) << 20}) {
        SCOPED_TRACE(count);
        std::vector<uint8_t> head{1, 2, 3};
        uint64_t length = 0;
        ASSERT_EQ(readRegularFileStart(file, count, head, length), RegularFileRead::Read);
        EXPECT_EQ(text(head), bytes.substr(0, count));
        EXPECT_EQ(length, bytes.size());
    }

    // An empty file is read as empty, also under a limit of 0.
    put(path("empty.img"), "");
    std::vector<uint8_t> none{1};
    EXPECT_EQ(readRegularFile(path("empty.img"), none, 0), RegularFileRead::Read);
    EXPECT_TRUE(none.empty());
}

TEST_F(RegularFileTest, AFileAsLongAsTheLimitIsReadAndOneByteLongerIsRefused)
{
    const std::string bytes = pattern(1000);
    const std::string file = path("QVI0A.xpm");
    put(file, bytes);
    struct Case {
        uint64_t maxBytes;
        bool taken;
    };
    for (const Case& c : {Case{1000, true}, Case{1001, true}, Case{999, false}, Case{0, false},
                          Case{kAnyFileSize, true}}) {
        SCOPED_TRACE(c.maxBytes);
        std::vector<uint8_t> read{1, 2};
        EXPECT_EQ(readRegularFile(file, read, c.maxBytes),
                  c.taken ? RegularFileRead::Read : RegularFileRead::TooLarge);
        EXPECT_EQ(text(read), c.taken ? bytes : std::string());

        std::FILE* stream = reinterpret_cast<std::FILE*>(&read);
        EXPECT_EQ(openRegularFileForReading(file, stream, c.maxBytes),
                  c.taken ? RegularFileOpen::Opened : RegularFileOpen::TooLarge);
        EXPECT_EQ(stream != nullptr, c.taken);
        if (stream)
            std::fclose(stream);

        RegularFileOpen why = RegularFileOpen::Missing;
        const int fd = openRegularFileDescriptor(file, why, c.maxBytes);
        EXPECT_EQ(why, c.taken ? RegularFileOpen::Opened : RegularFileOpen::TooLarge);
        EXPECT_EQ(fd >= 0, c.taken);
        if (fd >= 0)
            ::close(fd);
    }
}

// A file of the kernel's that says it is a page long and holds a few bytes: the read ends
// where the file does, as for a file that shrank while it was read.
TEST_F(RegularFileTest, AFileShorterThanItSaysIsReadAsFarAsItGoes)
{
    const std::string file = "/sys/devices/system/cpu/online";
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        GTEST_SKIP() << file << " is not there to read";
    const std::string held = contents(file);
    ASSERT_FALSE(held.empty());
    ASSERT_LT(held.size(), size_t(st.st_size)) << "the file holds what it says";

    std::vector<uint8_t> whole;
    ASSERT_EQ(readRegularFile(file, whole, kAnyFileSize), RegularFileRead::Read);
    EXPECT_EQ(text(whole), held);
    std::vector<uint8_t> head;
    uint64_t length = 0;
    ASSERT_EQ(readRegularFileStart(file, size_t(st.st_size), head, length), RegularFileRead::Read);
    EXPECT_EQ(text(head), held);
    EXPECT_EQ(length, uint64_t(st.st_size));
}

// Each entry point refuses what is not a regular file, and a missing name, in the same terms.
TEST_F(RegularFileTest, WhatIsNoRegularFileIsRefusedByEveryReader)
{
    ASSERT_EQ(::mkfifo(path("pipe.img").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(path("folder.img").c_str(), 0700), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = path("socket.img");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    put(path("real.img"), "real");
    ASSERT_EQ(::symlink(path("real.img").c_str(), path("link.img").c_str()), 0);
    ASSERT_EQ(::symlink(path("nowhere.img").c_str(), path("dangling.img").c_str()), 0);
    // A FIFO whose other end is open, so that even a blocking open would come back.
    const int fifoHeld = ::open(path("pipe.img").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fifoHeld, 0);

    struct Case {
        std::string name;
        RegularFileOpen open;
        RegularFileRead read;
    };
    for (const Case& c : {Case{path("pipe.img"), RegularFileOpen::NotRegular, RegularFileRead::NotRegular},
                          Case{path("folder.img"), RegularFileOpen::NotRegular, RegularFileRead::NotRegular},
                          Case{socketPath, RegularFileOpen::NotRegular, RegularFileRead::NotRegular},
                          Case{"/dev/null", RegularFileOpen::NotRegular, RegularFileRead::NotRegular},
                          Case{path("missing.img"), RegularFileOpen::Missing, RegularFileRead::Missing},
                          Case{path("dangling.img"), RegularFileOpen::Missing, RegularFileRead::Missing},
                          Case{path("link.img"), RegularFileOpen::Opened, RegularFileRead::Read}}) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes{1, 2};
        EXPECT_EQ(readRegularFile(c.name, bytes, kAnyFileSize), c.read);
        EXPECT_EQ(text(bytes), c.read == RegularFileRead::Read ? "real" : "");
        uint64_t length = 7;
        EXPECT_EQ(readRegularFileStart(c.name, 100, bytes, length), c.read);
        EXPECT_EQ(length, c.read == RegularFileRead::Read ? 4u : 0u);

        std::FILE* stream = reinterpret_cast<std::FILE*>(&bytes);
        EXPECT_EQ(openRegularFileForReading(c.name, stream), c.open);
        EXPECT_EQ(stream != nullptr, c.open == RegularFileOpen::Opened);
        if (stream)
            std::fclose(stream);
        RegularFileOpen why = RegularFileOpen::Opened;
        const int fd = openRegularFileDescriptor(c.name, why);
        EXPECT_EQ(why, c.open);
        EXPECT_EQ(fd >= 0, c.open == RegularFileOpen::Opened);
        if (fd >= 0)
            ::close(fd);
    }
    ::close(fifoHeld);
    ::close(sock);
}

// A FIFO with no other end would hold a blocking open for ever: the readers come back at once.
TEST_F(RegularFileTest, AFifoWithoutAWriterIsRefusedWithoutWaiting)
{
    const std::string fifo = path("pipe.img");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::vector<uint8_t> bytes;
        uint64_t length = 0;
        std::FILE* stream = nullptr;
        RegularFileOpen why = RegularFileOpen::Opened;
        const bool refused =
            readRegularFile(fifo, bytes, kAnyFileSize) == RegularFileRead::NotRegular &&
            readRegularFileStart(fifo, 10, bytes, length) == RegularFileRead::NotRegular &&
            openRegularFileForReading(fifo, stream) == RegularFileOpen::NotRegular &&
            openRegularFileDescriptor(fifo, why) < 0 && why == RegularFileOpen::NotRegular;
        ::_exit(refused ? 0 : 1);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    pid_t done = 0;
    while ((done = ::waitpid(child, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (done == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "a reader waited on the FIFO";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a reader did not refuse the FIFO";
}

}  // namespace
