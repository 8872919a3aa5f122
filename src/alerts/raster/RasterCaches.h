#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

// What the pixel routines keep between frames of one view: shapes' coverage, a track's pixels, colour
// tables, a screen's pixel directions, and scratch images reused so that a frame allocates little.
// Everything kept only saves work: a frame drawn with empty caches shows the same pixels. One view (one
// screen) owns one, so a screen's shapes never push out another's; the view drops it when it hides.
// Not thread-safe: one painter at a time.
class RasterCaches {
public:
    RasterCaches() = default;
    RasterCaches(const RasterCaches&) = delete;
    RasterCaches& operator=(const RasterCaches&) = delete;

    // The routine's kept object of type T, default-constructed on first use. Each routine keeps its own
    // type, private to its file.
    template <typename T> T& kept() {
        std::shared_ptr<void>& slot = slots_[std::type_index(typeid(T))];
        if (!slot) {
            slot = std::make_shared<T>();
        }
        return *static_cast<T*>(slot.get());
    }

    // Drops everything kept, returning its memory.
    void clear() { slots_.clear(); }
    bool isEmpty() const { return slots_.empty(); }

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> slots_;
};
