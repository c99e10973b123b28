// SDL's memory functions with the large blocks (the pictures' pixels) in
// transparent huge pages. Start-up decodes some 90 MB of pictures into fresh
// memory, and taking that memory in 4 KB pages, one page fault each, cost
// about a quarter of start-up.
#include <SDL.h>
#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "main/shell.hpp"

namespace shell {

namespace {

constexpr std::size_t BIG_BLOCK = std::size_t(1) << 20;  // bytes, and more
constexpr std::size_t HUGE_PAGE = std::size_t(2) << 20;

struct Mapping {
    void* base;
    std::size_t length;  // of the mapping
    std::size_t size;    // asked for
};

// The big blocks by the address handed out. Every other pointer SDL frees,
// also one allocated before these functions were installed, is the C
// library's.
std::mutex big_mutex;
std::unordered_map<void*, Mapping>& big_blocks() {
    static auto* blocks = new std::unordered_map<void*, Mapping>;  // outlives every free
    return *blocks;
}

std::size_t round_up(std::size_t n, std::size_t to) {
    return (n + to - 1) / to * to;
}

// Fresh pages from the kernel are zero already.
void* big_alloc(std::size_t size) {
    const std::size_t length = round_up(size, HUGE_PAGE) + HUGE_PAGE;
    void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return nullptr;
    // Huge pages need 2 MB-aligned ranges.
    const auto start = round_up(reinterpret_cast<std::uintptr_t>(base), HUGE_PAGE);
    void* block = reinterpret_cast<void*>(start);
    // The last huge page too, though partly unused: taking the tail in small
    // pages gave back all of the gain (measured; about 30 MB more resident).
    madvise(block, round_up(size, HUGE_PAGE), MADV_HUGEPAGE);
    std::lock_guard<std::mutex> lock(big_mutex);
    big_blocks().emplace(block, Mapping{base, length, size});
    return block;
}

// The big block at p, taken out of the table; false when p is not one.
bool take_big(void* p, Mapping& mapping) {
    std::lock_guard<std::mutex> lock(big_mutex);
    auto found = big_blocks().find(p);
    if (found == big_blocks().end()) return false;
    mapping = found->second;
    big_blocks().erase(found);
    return true;
}

void* game_malloc(std::size_t size) {
    return size >= BIG_BLOCK ? big_alloc(size) : std::malloc(size);
}

void* game_calloc(std::size_t count, std::size_t size) {
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    return count * size >= BIG_BLOCK ? big_alloc(count * size) : std::calloc(count, size);
}

void game_free(void* p) {
    Mapping mapping{};
    if (p && take_big(p, mapping))
        munmap(mapping.base, mapping.length);
    else
        std::free(p);
}

void* game_realloc(void* p, std::size_t size) {
    if (!p) return game_malloc(size);
    Mapping mapping{};
    if (take_big(p, mapping)) {
        void* moved = game_malloc(size);
        if (!moved) {
            std::lock_guard<std::mutex> lock(big_mutex);
            big_blocks().emplace(p, mapping);  // left as it was
            return nullptr;
        }
        std::memcpy(moved, p, std::min(size, mapping.size));
        munmap(mapping.base, mapping.length);
        return moved;
    }
    if (size < BIG_BLOCK) return std::realloc(p, size);
    void* moved = big_alloc(size);
    if (!moved) return nullptr;
    std::memcpy(moved, p, std::min(size, malloc_usable_size(p)));
    std::free(p);
    return moved;
}

}  // namespace

void keep_big_blocks_in_huge_pages() {
    SDL_SetMemoryFunctions(game_malloc, game_calloc, game_realloc, game_free);
}

}  // namespace shell
