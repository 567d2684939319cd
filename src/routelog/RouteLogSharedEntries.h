#pragma once

#include "routelog/RouteLogEntry.h"

#include <QList>
#include <QtGlobal>

#include <cstddef>
#include <deque>
#include <iterator>
#include <memory>

// A run of route-log entries, newest first, that reads as a list of entries while holding
// each entry by a shared, immutable copy. The log's kept entries and the groups that fold the
// same entries into presses and away windows hold one copy of each entry between them: a
// salvo's thousands of echoes are made, kept and trimmed without copying a whole entry.
// `Size` is the size type the holder's readers expect (the log's list reads like std::deque,
// a group's members like QList), and `Items` holds the shared copies.
template <typename Size, typename Items>
class RouteLogSharedEntries {
public:
    using Shared = std::shared_ptr<const RouteLogEntry>;

public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = RouteLogEntry;
        using difference_type = std::ptrdiff_t;
        using pointer = const RouteLogEntry *;
        using reference = const RouteLogEntry &;

        const_iterator() = default;
        explicit const_iterator(typename Items::const_iterator at)
            : at_(at)
        { }

        reference operator*() const { return **at_; }
        pointer operator->() const { return at_->get(); }
        reference operator[](difference_type n) const { return *at_[n]; }
        const_iterator &operator++()
        {
            ++at_;
            return *this;
        }
        const_iterator operator++(int)
        {
            const const_iterator old = *this;
            ++at_;
            return old;
        }
        const_iterator &operator--()
        {
            --at_;
            return *this;
        }
        const_iterator operator--(int)
        {
            const const_iterator old = *this;
            --at_;
            return old;
        }
        const_iterator &operator+=(difference_type n)
        {
            at_ += n;
            return *this;
        }
        const_iterator &operator-=(difference_type n)
        {
            at_ -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator &a, const const_iterator &b)
        {
            return a.at_ - b.at_;
        }
        friend bool operator==(const const_iterator &a, const const_iterator &b) { return a.at_ == b.at_; }
        friend bool operator<(const const_iterator &a, const const_iterator &b) { return a.at_ < b.at_; }
        friend bool operator>(const const_iterator &a, const const_iterator &b) { return b < a; }
        friend bool operator<=(const const_iterator &a, const const_iterator &b) { return !(b < a); }
        friend bool operator>=(const const_iterator &a, const const_iterator &b) { return !(a < b); }

    private:
        typename Items::const_iterator at_;
    };
    using iterator = const_iterator;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;
    using value_type = RouteLogEntry;
    using size_type = Size;

    Size size() const { return Size(items_.size()); }
    bool empty() const { return items_.empty(); }
    bool isEmpty() const { return items_.empty(); }
    const RouteLogEntry &operator[](Size index) const { return *items_[index]; }
    const RouteLogEntry &front() const { return *items_.front(); }
    const RouteLogEntry &back() const { return *items_.back(); }
    const RouteLogEntry &first() const { return front(); }
    const RouteLogEntry &last() const { return back(); }

    const_iterator begin() const { return const_iterator(items_.cbegin()); }
    const_iterator end() const { return const_iterator(items_.cend()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    const_reverse_iterator crbegin() const { return rbegin(); }
    const_reverse_iterator crend() const { return rend(); }

    // The shared copy at the newest end, for another holder of the same entry.
    const Shared &sharedFront() const { return items_.front(); }
    void prepend(Shared entry) { items_.push_front(std::move(entry)); }
    void removeLast() { items_.pop_back(); }
    void replace(Size index, Shared entry) { items_[index] = std::move(entry); }
    void clear() { items_.clear(); }

private:
    Items items_;
};

// The log's kept entries, read like a std::deque of entries.
using RouteLogEntries = RouteLogSharedEntries<std::size_t, std::deque<std::shared_ptr<const RouteLogEntry>>>;
// A group's members, read like a QList of entries. Most presses are one route, and a group is
// kept for each of the log's entries: a list costs one small block where an empty std::deque
// already holds two of 512 bytes.
using RouteLogMembers = RouteLogSharedEntries<qsizetype, QList<std::shared_ptr<const RouteLogEntry>>>;
