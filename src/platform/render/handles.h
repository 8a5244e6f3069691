// Generation-checked handles for server-owned resources. A handle to a
// destroyed slot reads as empty: lookups return null and never touch freed
// memory, so a component that outlives its mesh or light costs a log line,
// not a crash.
#pragma once

#include <cstdint>
#include <vector>

namespace ah::render {

template <class Tag>
struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live slot
    constexpr bool valid() const { return generation != 0; }
    constexpr explicit operator bool() const { return valid(); }
    constexpr bool operator==(const Handle&) const = default;
};

template <class T, class Tag>
class SlotPool {
public:
    using Id = Handle<Tag>;

    Id insert(T value) {
        uint32_t i;
        if (!m_free.empty()) {
            i = m_free.back();
            m_free.pop_back();
        } else {
            i = static_cast<uint32_t>(m_slots.size());
            m_slots.push_back({});
        }
        Slot& s = m_slots[i];
        s.value = std::move(value);
        s.live = true;
        return {i, s.generation};
    }

    T* get(Id id) {
        if (!id.valid() || id.index >= m_slots.size()) return nullptr;
        Slot& s = m_slots[id.index];
        return (s.live && s.generation == id.generation) ? &s.value : nullptr;
    }
    const T* get(Id id) const { return const_cast<SlotPool*>(this)->get(id); }

    bool erase(Id id) {
        if (!get(id)) return false;
        Slot& s = m_slots[id.index];
        s.live = false;
        s.value = T{};
        // Skip 0 on wrap so an old handle can never become valid again by accident.
        if (++s.generation == 0) s.generation = 1;
        m_free.push_back(id.index);
        return true;
    }

    template <class F>
    void forEach(F&& f) {
        for (uint32_t i = 0; i < m_slots.size(); ++i)
            if (m_slots[i].live) f(Id{i, m_slots[i].generation}, m_slots[i].value);
    }

    size_t size() const { return m_slots.size() - m_free.size(); }

private:
    struct Slot {
        T value{};
        uint32_t generation = 1;
        bool live = false;
    };
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_free;
};

struct MeshTag;
struct TextureTag;
struct MaterialTag;
struct InstanceTag;
struct LightTag;
using MeshId = Handle<MeshTag>;
using TextureId = Handle<TextureTag>;
using MaterialId = Handle<MaterialTag>;
using InstanceId = Handle<InstanceTag>;
using LightId = Handle<LightTag>;

}  // namespace ah::render
