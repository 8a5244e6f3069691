// Handles: references between objects and components that read empty once
// their target is destroyed.
//
// Every Entity and Component owns an Anchor; destroying the target (at the end
// of the frame in which it was destroyed) clears the anchor, and every handle
// to it then reads empty. Handles are cheap to copy and never dangle.
//
// Two ways to reach the target:
//   - try form: `if (T* t = h.get()) ...` or `h.with([](T& t){ ... })`; `with`
//     on an empty handle does nothing and logs one line.
//   - must form: `h->member`; an empty handle there is a programmer error and
//     stops the program with a message (content faults are caught earlier, by
//     the level check).
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace ah {

struct Anchor {
    bool alive = true;
};

// Base of everything a handle can point at.
class Anchored {
public:
    Anchored() : m_anchor(std::make_shared<Anchor>()) {}
    Anchored(const Anchored&) = delete;
    Anchored& operator=(const Anchored&) = delete;
    virtual ~Anchored() { m_anchor->alive = false; }

    const std::shared_ptr<Anchor>& anchor() const { return m_anchor; }

protected:
    // Called when the target is really destroyed; handles read empty after it.
    void releaseAnchor() { m_anchor->alive = false; }

private:
    std::shared_ptr<Anchor> m_anchor;
};

namespace detail {
[[noreturn]] void emptyHandleFatal(std::string_view type);
void emptyHandleTouched(std::string_view type);
}  // namespace detail

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    // T may be an interface: the anchor is found by a cross cast.
    Handle(T* target) { assign(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) {
        assign(other.get());
    }

    T* get() const { return (m_anchor && m_anchor->alive) ? m_ptr : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    bool empty() const { return get() == nullptr; }

    T* operator->() const {
        T* p = get();
        if (!p) detail::emptyHandleFatal(typeid(T).name());
        return p;
    }
    T& operator*() const { return *operator->(); }

    // Runs f(target) if the target lives; otherwise logs one line.
    template <class F>
    bool with(F&& f) const {
        if (T* p = get()) {
            f(*p);
            return true;
        }
        detail::emptyHandleTouched(typeid(T).name());
        return false;
    }

    void reset() {
        m_anchor.reset();
        m_ptr = nullptr;
    }

    friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

private:
    void assign(T* target) {
        m_ptr = target;
        m_anchor.reset();
        if (!target) return;
        const Anchored* a;
        if constexpr (std::is_base_of_v<Anchored, T>)
            a = static_cast<const Anchored*>(target);
        else
            a = dynamic_cast<const Anchored*>(target);
        if (a) m_anchor = a->anchor();
        else m_ptr = nullptr;
    }

    std::shared_ptr<const Anchor> m_anchor;
    T* m_ptr = nullptr;
};

}  // namespace ah
