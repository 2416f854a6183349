/*
 * Checks that WriteAll writes a large buffer with zero bytes inside to a temporary file, and that
 * reading it back gives the same bytes. An empty write succeeds, while a bad descriptor or a full
 * device reports failure.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "base/WriteAll.h"

using namespace vantrel;

TEST(WriteAll, WritesEveryByteOrSaysItFailed) {
    char tmpl[] = "/tmp/writeall-XXXXXX";
    const int fd = ::mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    // Larger than one write usually takes, with zero bytes inside.
    std::string bytes(std::string("a\0b\n", 4));
    // Doubling 4 bytes 20 times gives 4 × 2^20 = 4194304 bytes.
    for (int i = 0; i < 20; ++i) bytes += bytes;
    EXPECT_TRUE(WriteAll(fd, bytes));
    EXPECT_TRUE(WriteAll(fd, ""));
    ::close(fd);
    std::ifstream in(tmpl, std::ios::binary);
    const std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(back, bytes);
    std::remove(tmpl);

    EXPECT_FALSE(WriteAll(-1, "x"));
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    // /dev/full may be missing on the system, so this check runs only when it opens.
    if (full >= 0) {
        EXPECT_FALSE(WriteAll(full, "no room"));
        ::close(full);
    }
}
