#ifndef MODEL_ORDERED_SET_H_
#define MODEL_ORDERED_SET_H_

#include <concepts>
#include <cstddef>
#include <iterator>
#include <ranges>
#include <set>
#include <utility>
#include <vector>

// A set that remembers the order of first insertion and ignores repeats.
// Membership is answered by a sorted set (ordered by `T`'s operator<) in
// logarithmic time; iteration follows insertion order, so merging one set
// into another costs time proportional to its size and never re-sorts.
template <typename T>
class OrderedSet {
 public:
  // Walks the members in insertion order.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    const_iterator() = default;
    explicit const_iterator(typename std::vector<const T*>::const_iterator it)
        : it_(it) {}

    reference operator*() const { return **it_; }
    pointer operator->() const { return *it_; }
    const_iterator& operator++() {
      ++it_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++it_;
      return old;
    }
    bool operator==(const const_iterator& other) const {
      return it_ == other.it_;
    }

   private:
    typename std::vector<const T*>::const_iterator it_;
  };

  OrderedSet() = default;
  OrderedSet(const OrderedSet& other) { Append(other); }
  OrderedSet& operator=(const OrderedSet& other) {
    if (this != &other) {
      Clear();
      Append(other);
    }
    return *this;
  }
  // Moving keeps the members' nodes, so the order stays valid.
  OrderedSet(OrderedSet&& other) noexcept = default;
  OrderedSet& operator=(OrderedSet&& other) noexcept = default;

  // Adds `value` at the end unless an equal value is present; returns
  // whether it was added.
  bool Append(const T& value) {
    auto [it, inserted] = members_.insert(value);
    if (inserted) order_.push_back(&*it);
    return inserted;
  }

  // Each value of `range` in turn.
  template <typename Range>
  requires std::ranges::input_range<Range> &&
      (!std::convertible_to<const Range&, const T&>)void Append(
          const Range& range) {
    for (const auto& value : range) Append(value);
  }

  // Each value of `other` in its order.
  void Append(const OrderedSet& other) {
    for (const T& value : other) Append(value);
  }

  bool Contains(const T& value) const { return members_.count(value) != 0; }

  size_t size() const { return order_.size(); }
  bool empty() const { return order_.empty(); }

  const_iterator begin() const { return const_iterator(order_.begin()); }
  const_iterator end() const { return const_iterator(order_.end()); }

  // The member added `i`-th.
  const T& operator[](size_t i) const { return *order_[i]; }

 private:
  void Clear() {
    order_.clear();
    members_.clear();
  }

  std::set<T> members_;
  // Points into members_, whose nodes never move.
  std::vector<const T*> order_;
};

#endif  // MODEL_ORDERED_SET_H_
