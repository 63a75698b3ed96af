#include "app/HeapTrim.h"

#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define NEBULOCK_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define NEBULOCK_OWN_ALLOCATOR 1
#endif

TEST(HeapTrimTest, PagesOfFreedSmallBlocksLeaveTheResidentSet)
{
#if !defined(__GLIBC__) || defined(NEBULOCK_OWN_ALLOCATOR)
    GTEST_SKIP() << "the C library's own heap is not in use";
#else
    // 48 MB in blocks small enough to come from the heap, written so that their pages are
    // resident; all but the last freed, so the heap's top stays in use and only the free pages
    // inside it can go back.
    constexpr std::size_t kBlock = 32 * 1024;
    constexpr std::size_t kCount = 48 * 1024 * 1024 / kBlock;
    std::vector<std::unique_ptr<char[]>> blocks;
    blocks.reserve(kCount);
    for (std::size_t i = 0; i < kCount; ++i) {
        blocks.push_back(std::make_unique<char[]>(kBlock));
        std::memset(blocks.back().get(), 1, kBlock);
    }
    for (std::size_t i = 0; i + 1 < kCount; ++i) {
        blocks[i].reset();
    }
    EXPECT_GT(releaseFreedHeap(), 24u * 1024u * 1024u);
    // Nothing more to give back right after.
    EXPECT_LT(releaseFreedHeap(), 4u * 1024u * 1024u);
#endif
}

} // namespace
