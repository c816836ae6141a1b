#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/Desktop.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitizerHeap = true;
#else
constexpr bool sanitizerHeap = false;
#endif

// The heap's pages in memory now, as the kernel counts them.
long heapKib() {
    QFile maps(QStringLiteral("/proc/self/smaps"));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    bool inHeap = false;
    long kib = 0;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if (line.contains('-') && !line.startsWith("Rss:") && line.count(' ') >= 5 &&
            !line.endsWith(':'))
            inHeap = line.endsWith("[heap]");
        else if (inHeap && line.startsWith("Rss:"))
            kib += line.mid(4).trimmed().split(' ').value(0).toLong();
    }
    return kib;
}

} // namespace

// A window's worth of small blocks freed in the middle of the heap stays with the program until
// it asks for the pages to go back.
TEST(FreeMemory, WhatTheHeapNoLongerUsesGoesBackOnceTheQueuedWorkIsDone) {
    if (sanitizerHeap)
        GTEST_SKIP() << "the sanitizer's allocator keeps a heap of its own";
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int k = 0; k < 32 * 1024; ++k) {
        blocks.emplace_back(new char[1000]);
        std::memset(blocks.back().get(), 1, 1000);
    }
    auto last = std::move(blocks.back()); // keeps the freed space from being the heap's top
    blocks.clear();
    const long before = heapKib();
    ASSERT_GT(before, 24 * 1024);

    SystemDesktop desktop(15, 15);
    desktop.releaseFreeMemory();
    EXPECT_GT(heapKib(), 24 * 1024) << "released in the middle of the caller's work";
    QCoreApplication::processEvents();
    EXPECT_LT(heapKib(), before - 24 * 1024);
    EXPECT_EQ(last[0], 1);
}
