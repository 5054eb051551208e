#pragma once
// The members of an object value: one flat array of (key, value) pairs kept sorted by key, in
// place of a tree node per member. A parsed reply's objects are mostly read, rarely changed: a
// lookup is a binary search over adjacent pairs, a member costs its pair and nothing more, and the
// order of iteration (by key, bytewise) is the one a sorted map gives, so writing a value gives
// the same text.
//
// It has the map interface the value type calls. Inserting in the middle moves the members after
// it: building an object key by key in sorted order (as reading a file written by us does) appends;
// the JSON readers build each object whole (`fromUnsorted`), so that a wide one in any key order
// reads in O(n log n).
//
// How long a reference lives: a reference, pointer or iterator to a member (what `find`, `at`,
// `operator[]`, `ns::member` and a range-for give) stays valid only until the same object next
// changes. Any insert into it (`operator[]` of an absent key, `emplace`, `insert`, `update`) may
// move every member, as growing a vector does, and so may an erase; a reference held across one
// then reads freed memory. Take a copy of the member, or look it up again after the change.

#include <algorithm>
#include <compare>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace ns {

template <class Key, class T, class Less = std::less<>, class IgnoredAllocator = void>
class ValueMembers {
public:
  using key_type = Key;
  using mapped_type = T;
  using value_type = std::pair<Key, T>;
  using key_compare = std::less<>;
  using Container = std::vector<value_type>;
  using iterator = typename Container::iterator;
  using const_iterator = typename Container::const_iterator;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = value_type&;
  using const_reference = const value_type&;

  ValueMembers() = default;
  // Members from pairs in any order; of repeated keys the first stays, as a map's insert keeps it.
  template <class It>
  ValueMembers(It first, It last) {
    for (; first != last; ++first) members_.emplace_back(first->first, first->second);
    settleKeepingFirst();
  }
  ValueMembers(std::initializer_list<value_type> init) : ValueMembers(init.begin(), init.end()) {}

  // Members from pairs in any order, moved in; of repeated keys the last stays, as reading a
  // text keeps the last value of a repeated key.
  static ValueMembers fromUnsorted(Container&& pairs) {
    ValueMembers members;
    members.members_ = std::move(pairs);
    auto& m = members.members_;
    if (!isSortedUnique(m)) {
      std::stable_sort(m.begin(), m.end(), [](const value_type& a, const value_type& b) { return a.first < b.first; });
      // Of each run of equal keys keep the last: move it to the front of its run, then unique.
      for (auto run = m.begin(); run != m.end();) {
        auto next = std::find_if(run, m.end(), [&](const value_type& p) { return p.first != run->first; });
        if (next - run > 1) std::swap(run->second, std::prev(next)->second);
        run = next;
      }
      m.erase(
          std::unique(m.begin(), m.end(), [](const value_type& a, const value_type& b) { return a.first == b.first; }),
          m.end());
    }
    return members;
  }

  iterator begin() noexcept { return members_.begin(); }
  iterator end() noexcept { return members_.end(); }
  const_iterator begin() const noexcept { return members_.begin(); }
  const_iterator end() const noexcept { return members_.end(); }
  const_iterator cbegin() const noexcept { return members_.cbegin(); }
  const_iterator cend() const noexcept { return members_.cend(); }
  size_type size() const noexcept { return members_.size(); }
  bool empty() const noexcept { return members_.empty(); }
  size_type max_size() const noexcept { return members_.max_size(); }
  void clear() noexcept { members_.clear(); }
  void reserve(size_type n) { members_.reserve(n); }

  template <class K>
  iterator find(const K& key) {
    // A small object (most records of a reply, and every entry of their lists) is read faster one
    // member after the other: keys of another length are passed over without comparing their text.
    if (members_.size() <= kScannedMembers) {
      const std::string_view wanted(key);
      return std::find_if(begin(), end(), [&](const value_type& member) {
        return member.first.size() == wanted.size() && std::string_view(member.first) == wanted;
      });
    }
    auto at = lowerBound(key);
    return at != end() && !(key < at->first) ? at : end();
  }
  template <class K>
  const_iterator find(const K& key) const {
    return const_cast<ValueMembers*>(this)->find(key);
  }
  template <class K>
  size_type count(const K& key) const {
    return find(key) == end() ? 0 : 1;
  }
  template <class K>
  bool contains(const K& key) const {
    return find(key) != end();
  }

  template <class K>
  T& at(const K& key) {
    auto it = find(key);
    if (it == end()) throw std::out_of_range("key not found");
    return it->second;
  }
  template <class K>
  const T& at(const K& key) const {
    return const_cast<ValueMembers*>(this)->at(key);
  }

  T& operator[](const Key& key) { return emplace(key).first->second; }
  T& operator[](Key&& key) { return emplace(std::move(key)).first->second; }
  template <class K>
  T& operator[](const K& key) {
    return emplace(key).first->second;
  }

  // The member of `key`, made from `args` when there is none (nothing is made when there is).
  template <class K, class... Args>
  std::pair<iterator, bool> emplace(K&& key, Args&&... args) {
    auto at = lowerBound(key);
    if (at != end() && !(key < at->first)) return {at, false};
    at = members_.emplace(at, std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                          std::forward_as_tuple(std::forward<Args>(args)...));
    return {at, true};
  }
  std::pair<iterator, bool> emplace(value_type&& member) {
    return emplace(std::move(member.first), std::move(member.second));
  }
  std::pair<iterator, bool> insert(const value_type& member) { return emplace(member.first, member.second); }
  std::pair<iterator, bool> insert(value_type&& member) { return emplace(std::move(member)); }
  // The members of a range whose keys are not here yet.
  template <class It>
  void insert(It first, It last) {
    for (; first != last; ++first) emplace(first->first, first->second);
  }

  template <class K>
  size_type erase(const K& key) {
    auto it = find(key);
    if (it == end()) return 0;
    members_.erase(it);
    return 1;
  }
  iterator erase(iterator at) { return members_.erase(at); }
  iterator erase(const_iterator at) { return members_.erase(at); }
  iterator erase(const_iterator first, const_iterator last) { return members_.erase(first, last); }

  friend bool operator==(const ValueMembers& a, const ValueMembers& b) { return a.members_ == b.members_; }
  friend bool operator<(const ValueMembers& a, const ValueMembers& b) { return a.members_ < b.members_; }
  friend auto operator<=>(const ValueMembers& a, const ValueMembers& b) { return a.members_ <=> b.members_; }

private:
  static constexpr size_type kScannedMembers = 8;

  template <class K>
  iterator lowerBound(const K& key) {
    // Appending in key order is the common way of building: look at the end first.
    if (members_.empty() || members_.back().first < key) return members_.end();
    return std::lower_bound(members_.begin(), members_.end(), key,
                            [](const value_type& member, const K& k) { return member.first < k; });
  }

  static bool isSortedUnique(const Container& m) {
    for (std::size_t i = 1; i < m.size(); ++i) {
      if (!(m[i - 1].first < m[i].first)) return false;
    }
    return true;
  }

  void settleKeepingFirst() {
    std::stable_sort(members_.begin(), members_.end(),
                     [](const value_type& a, const value_type& b) { return a.first < b.first; });
    members_.erase(std::unique(members_.begin(), members_.end(),
                               [](const value_type& a, const value_type& b) { return a.first == b.first; }),
                   members_.end());
  }

  Container members_;
};

}  // namespace ns
