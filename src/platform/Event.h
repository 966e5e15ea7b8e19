// An event: an ordered list of (subscriber, operation) pairs.
//
// Subscribing appends; unsubscribing removes the last equal pair. Raising calls, synchronously and
// in order, the handlers listed when the raise began, skipping one whose subscriber is gone or
// that was removed during the raise; a handler added during a raise runs from the next raise.
#pragma once

#include <array>
#include <cstring>
#include <memory>
#include <typeindex>
#include <vector>

#include "platform/Behaviour.h"

namespace holdline {

template <class... Args>
class Event {
 public:
  Event() = default;
  // Copies of a behaviour (from a template) start with no subscribers.
  Event(const Event&) {}
  Event& operator=(const Event&) = delete;

  template <class T>
  void Subscribe(T& subscriber, void (T::*operation)(Args...)) {
    static_assert(std::is_base_of_v<Behaviour, T>, "subscribers are behaviours");
    entries_.push_back(Entry{&subscriber, subscriber.LifeToken(), KeyOf(operation), &Call<T>, false});
  }

  template <class T>
  void Unsubscribe(T& subscriber, void (T::*operation)(Args...)) {
    const Key key = KeyOf(operation);
    for (size_t i = entries_.size(); i-- > 0;) {
      Entry& e = entries_[i];
      if (!e.removed && e.subscriber == &subscriber && e.key == key) {
        e.removed = true;
        if (raising_ == 0) entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }

  // Number of listed handlers.
  size_t Count() const {
    size_t n = 0;
    for (const Entry& e : entries_) n += e.removed ? 0 : 1;
    return n;
  }

  void Raise(Args... args) {
    const size_t listed = entries_.size();
    ++raising_;
    for (size_t i = 0; i < listed; ++i) {
      // Copy what the call needs (a few words, no allocation): a handler may subscribe and grow
      // the list.
      if (entries_[i].removed || entries_[i].life.expired()) continue;
      Behaviour* const subscriber = entries_[i].subscriber;
      const Key key = entries_[i].key;
      entries_[i].call(subscriber, key, args...);
    }
    if (--raising_ == 0)
      std::erase_if(entries_, [](const Entry& e) { return e.removed || e.life.expired(); });
  }

 private:
  struct Key {
    std::type_index type = typeid(void);
    std::array<unsigned char, 2 * sizeof(void*)> bytes{};
    bool operator==(const Key&) const = default;
  };
  struct Entry {
    Behaviour* subscriber;
    std::weak_ptr<const void> life;
    Key key;  // the operation, which `call` knows how to call on the subscriber
    void (*call)(Behaviour* subscriber, const Key& key, Args... args);
    bool removed;
  };

  template <class T>
  static void Call(Behaviour* subscriber, const Key& key, Args... args) {
    void (T::*operation)(Args...);
    std::memcpy(&operation, key.bytes.data(), sizeof(operation));
    (static_cast<T*>(subscriber)->*operation)(args...);
  }

  template <class T>
  static Key KeyOf(void (T::*operation)(Args...)) {
    static_assert(sizeof(operation) <= sizeof(Key::bytes));
    Key key{typeid(T), {}};
    std::memcpy(key.bytes.data(), &operation, sizeof(operation));
    return key;
  }

  std::vector<Entry> entries_;
  int raising_ = 0;
};

}  // namespace holdline
