// A typed multicast event: a list of handlers called in order.
//
//     Event<int> pinDown;
//     pinDown.subscribe(this, &Scoreboard::onPinDown);
//     pinDown.raise(3);
//     pinDown.unsubscribe(this, &Scoreboard::onPinDown);
//
// Contracts
//  - A handler is identified by its owner and its handler (member function).
//    Subscribing twice adds two entries; unsubscribing removes the most recent
//    matching entry only, and does nothing when none matches.
//  - `raise` calls the handlers in subscription order and does nothing when
//    there are none. Handlers that subscribe or unsubscribe during a raise do
//    not change the list that raise is walking.
//  - Free-standing handlers (lambdas) take a key of the caller's choosing.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

namespace fb {

template <class... Args> class Event {
  public:
    template <class T> void subscribe(T* owner, void (T::*fn)(Args...)) {
        Entry e{owner, keyOf(fn), typeid(fn).hash_code(), [owner, fn](Args... a) { (owner->*fn)(a...); }};
        add(std::move(e));
    }
    template <class T> void unsubscribe(T* owner, void (T::*fn)(Args...)) {
        remove(owner, keyOf(fn), typeid(fn).hash_code());
    }
    /// A free handler identified by `key` (any pointer the caller chooses).
    void subscribe(const void* key, std::function<void(Args...)> fn) {
        add(Entry{key, {}, 0, std::move(fn)});
    }
    void unsubscribe(const void* key) { remove(key, {}, 0); }

    void raise(Args... args) const {
        if (!m_entries || m_entries->empty()) return;
        auto list = m_entries; // keeps this list alive while handlers change the event
        for (const auto& e : *list)
            e.call(args...);
    }
    int count() const { return m_entries ? int(m_entries->size()) : 0; }
    void clear() { m_entries.reset(); }

  private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Entry {
        const void* owner;
        Key fn;
        size_t type;
        std::function<void(Args...)> call;
    };
    template <class F> static Key keyOf(F f) {
        static_assert(sizeof(F) <= sizeof(Key));
        Key k{};
        std::memcpy(k.data(), &f, sizeof(F));
        return k;
    }
    void add(Entry e) {
        auto next = m_entries ? std::make_shared<std::vector<Entry>>(*m_entries)
                              : std::make_shared<std::vector<Entry>>();
        next->push_back(std::move(e));
        m_entries = std::move(next);
    }
    void remove(const void* owner, const Key& fn, size_t type) {
        if (!m_entries) return;
        for (size_t i = m_entries->size(); i-- > 0;) {
            const Entry& e = (*m_entries)[i];
            if (e.owner == owner && e.fn == fn && e.type == type) {
                auto next = std::make_shared<std::vector<Entry>>(*m_entries);
                next->erase(next->begin() + long(i));
                m_entries = std::move(next);
                return;
            }
        }
    }
    std::shared_ptr<const std::vector<Entry>> m_entries;
};

} // namespace fb
