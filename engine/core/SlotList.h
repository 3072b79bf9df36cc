#pragma once
#include <cstddef>
#include <limits>
#include <vector>

namespace engine {

// Where a member sits in its system's list; kept by the member so leaving the list costs O(1).
struct ListSlot {
    static constexpr size_t kNone = std::numeric_limits<size_t>::max();
    size_t index = kNone;
    bool InList() const { return index != kNone; }
};

// A system's members (animators, interface animations...) with O(1) add and remove. Removing swaps
// the last member into the hole, so the order is not kept. ForEach may be re-entered by callbacks
// that add or remove members: a removed member is never visited, one added waits for the next pass.
template <class T, ListSlot T::*Slot>
class SlotList {
public:
    bool Add(T& item) {
        ListSlot& s = item.*Slot;
        if (s.InList()) return false;
        s.index = items.size();
        items.push_back(&item);
        return true;
    }

    void Remove(T& item) {
        ListSlot& s = item.*Slot;
        if (!s.InList() || s.index >= items.size() || items[s.index] != &item) return;
        if (walking > 0) {
            items[s.index] = nullptr;  // compacted after the pass: a swap now would skip a member
            holes = true;
        } else {
            T* last = items.back();
            items[s.index] = last;
            (last->*Slot).index = s.index;
            items.pop_back();
        }
        s.index = ListSlot::kNone;
    }

    bool Contains(const T& item) const { return (item.*Slot).InList(); }
    size_t size() const { return items.size() - (holes ? CountHoles() : 0); }
    bool empty() const { return size() == 0; }

    template <class F>
    void ForEach(F&& f) {
        ++walking;
        const size_t n = items.size();
        for (size_t i = 0; i < n; ++i)
            if (T* t = items[i]) f(*t);
        if (--walking == 0 && holes) Compact();
    }

    // As ForEach, and `ahead(member, distance)` runs on the members 1 to kAhead places further on
    // before each visit, so a cache-bound pass can fetch their data early. `ahead` must change nothing.
    static constexpr size_t kAhead = 4;
    template <class F, class A>
    void ForEachAhead(F&& f, A&& ahead) {
        ++walking;
        const size_t n = items.size();
        for (size_t i = 0; i < n; ++i) {
            for (size_t d = 1; d <= kAhead && i + d < n; d *= 2)
                if (const T* next = items[i + d]) ahead(*next, d);
            if (T* t = items[i]) f(*t);
        }
        if (--walking == 0 && holes) Compact();
    }

private:
    size_t CountHoles() const {
        size_t n = 0;
        for (const T* t : items) n += t == nullptr;
        return n;
    }
    void Compact() {
        holes = false;
        size_t out = 0;
        for (T* t : items)
            if (t) {
                (t->*Slot).index = out;
                items[out++] = t;
            }
        items.resize(out);
    }

    std::vector<T*> items;
    int walking = 0;
    bool holes = false;
};

}  // namespace engine
