// InlineFunction: a callable kept inside the object, never on the heap. Like
// std::function (copyable, empty by default, `if (fn)`), but its capture must
// fit in `Size` bytes: a larger one does not compile, so a callback on a
// steady-state path (tween completions and values) cannot allocate.
//
//     fb::InlineFunction<void()> done = [this, z] { land(z); };
//     if (done) done();
//
// Capture a pointer to bigger state instead of copying it.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace fb {

template <class Signature, std::size_t Size = 48> class InlineFunction;

template <class R, class... Args, std::size_t Size> class InlineFunction<R(Args...), Size> {
  public:
    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}
    template <
        class F, class T = std::decay_t<F>,
        class = std::enable_if_t<!std::is_same_v<T, InlineFunction> && std::is_invocable_r_v<R, T&, Args...>>>
    InlineFunction(F&& f) {
        static_assert(sizeof(T) <= Size,
                      "capture too large for an inline callback: capture a pointer instead");
        static_assert(alignof(T) <= alignof(std::max_align_t));
        static_assert(std::is_copy_constructible_v<T>);
        if constexpr (std::is_constructible_v<bool, const T&>)
            if (!static_cast<bool>(f)) return; // an empty std::function or null pointer stays empty
        ::new (static_cast<void*>(m_storage)) T(std::forward<F>(f));
        m_ops = &kOps<T>;
    }
    InlineFunction(const InlineFunction& o) : m_ops(o.m_ops) {
        if (m_ops) m_ops->copy(m_storage, o.m_storage);
    }
    InlineFunction(InlineFunction&& o) noexcept : m_ops(o.m_ops) {
        if (m_ops) {
            m_ops->move(m_storage, o.m_storage);
            o.reset();
        }
    }
    InlineFunction& operator=(const InlineFunction& o) {
        if (this != &o) {
            reset();
            if (o.m_ops) o.m_ops->copy(m_storage, o.m_storage);
            m_ops = o.m_ops;
        }
        return *this;
    }
    InlineFunction& operator=(InlineFunction&& o) noexcept {
        if (this != &o) {
            reset();
            if (o.m_ops) {
                o.m_ops->move(m_storage, o.m_storage);
                m_ops = o.m_ops;
                o.reset();
            }
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) {
        reset();
        return *this;
    }
    ~InlineFunction() { reset(); }

    explicit operator bool() const { return m_ops != nullptr; }
    /// Calling an empty one throws std::bad_function_call, as std::function does.
    R operator()(Args... args) const {
        if (!m_ops) throw std::bad_function_call();
        return m_ops->call(const_cast<unsigned char*>(m_storage), std::forward<Args>(args)...);
    }

  private:
    struct Ops {
        R (*call)(void*, Args&&...);
        void (*copy)(void* to, const void* from);
        void (*move)(void* to, void* from);
        void (*destroy)(void*);
    };
    template <class T>
    static constexpr Ops kOps = {
        [](void* f, Args&&... a) -> R { return std::invoke(*static_cast<T*>(f), std::forward<Args>(a)...); },
        [](void* to, const void* from) { ::new (to) T(*static_cast<const T*>(from)); },
        [](void* to, void* from) { ::new (to) T(std::move(*static_cast<T*>(from))); },
        [](void* f) { static_cast<T*>(f)->~T(); },
    };
    void reset() {
        if (m_ops) m_ops->destroy(m_storage);
        m_ops = nullptr;
    }

    alignas(std::max_align_t) unsigned char m_storage[Size];
    const Ops* m_ops = nullptr;
};

} // namespace fb
