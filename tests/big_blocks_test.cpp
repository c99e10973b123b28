// SDL's memory functions as the game installs them: large blocks in huge
// pages, everything else the C library's.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "main/shell.hpp"

namespace {

// The game's memory functions for the test's lifetime, SDL's own after.
class BigBlocksTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
        shell::keep_big_blocks_in_huge_pages();
    }
    void TearDown() override { SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_); }

private:
    SDL_malloc_func malloc_ = nullptr;
    SDL_calloc_func calloc_ = nullptr;
    SDL_realloc_func realloc_ = nullptr;
    SDL_free_func free_ = nullptr;
};

constexpr std::size_t SMALL = 100, BIG = 3 << 20, BIGGER = 5 << 20;

void fill(void* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) static_cast<unsigned char*>(p)[i] = (i * 7 + 3) & 0xff;
}

bool filled(const void* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (static_cast<const unsigned char*>(p)[i] != ((i * 7 + 3) & 0xff)) return false;
    return true;
}

// A block keeps its bytes when it grows or shrinks across the big-block
// size, either way.
TEST_F(BigBlocksTest, ReallocKeepsTheBytesAcrossKinds) {
    struct Case {
        std::size_t from, to;
    };
    const Case cases[] = {
        {SMALL, BIG}, {BIG, SMALL}, {BIG, BIGGER}, {BIGGER, BIG}, {SMALL, SMALL * 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        void* p = SDL_malloc(c.from);
        ASSERT_NE(p, nullptr);
        fill(p, c.from);
        void* q = SDL_realloc(p, c.to);
        ASSERT_NE(q, nullptr);
        EXPECT_TRUE(filled(q, std::min(c.from, c.to)));
        fill(q, c.to);  // the whole new size is writable
        SDL_free(q);
    }
}

TEST_F(BigBlocksTest, CallocGivesZeroesAndRefusesOverflow) {
    for (std::size_t n : {SMALL, BIG}) {
        SCOPED_TRACE(n);
        // Dirty memory first, so that a reused block would show.
        void* dirty = SDL_malloc(n);
        std::memset(dirty, 0xab, n);
        SDL_free(dirty);
        auto* p = static_cast<unsigned char*>(SDL_calloc(n, 1));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(std::count(p, p + n, 0), static_cast<long>(n));
        SDL_free(p);
    }
    EXPECT_EQ(SDL_calloc(SIZE_MAX / 2, 4), nullptr);
}

// Blocks the C library handed out before the functions were installed are
// still freed and grown by it.
TEST_F(BigBlocksTest, BlocksFromBeforeAreTheCLibrarys) {
    void* small = std::malloc(SMALL);
    void* big = std::malloc(BIG);
    fill(big, BIG);
    SDL_free(small);
    void* grown = SDL_realloc(big, BIGGER);
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(filled(grown, BIG));
    SDL_free(grown);
    SDL_free(nullptr);
}

// Surfaces, the game's big blocks, work as ever.
TEST_F(BigBlocksTest, SurfacesLiveInBigBlocks) {
    std::vector<SDL_Surface*> surfaces;
    for (int i = 0; i < 4; ++i) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1000, 800, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 1, 2, 3));
        surfaces.push_back(s);
    }
    for (SDL_Surface* s : surfaces) SDL_FreeSurface(s);
}

}  // namespace
