#pragma once

#include "routelog/RouteLogEntry.h"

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
// a group's members like QList).
template<typename Size>
class RouteLogSharedEntries
{
public:
    using Shared = std::shared_ptr<const RouteLogEntry>;

private:
    using Items = std::deque<Shared>;

public:
    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = RouteLogEntry;
        using difference_type = std::ptrdiff_t;
        using pointer = const RouteLogEntry *;
        using reference = const RouteLogEntry &;

        const_iterator() = default;
        explicit const_iterator(typename Items::const_iterator at) : m_at(at) {}

        reference operator*() const { return **m_at; }
        pointer operator->() const { return m_at->get(); }
        reference operator[](difference_type n) const { return *m_at[n]; }
        const_iterator &operator++() { ++m_at; return *this; }
        const_iterator operator++(int) { const const_iterator old = *this; ++m_at; return old; }
        const_iterator &operator--() { --m_at; return *this; }
        const_iterator operator--(int) { const const_iterator old = *this; --m_at; return old; }
        const_iterator &operator+=(difference_type n) { m_at += n; return *this; }
        const_iterator &operator-=(difference_type n) { m_at -= n; return *this; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator &a, const const_iterator &b) { return a.m_at - b.m_at; }
        friend bool operator==(const const_iterator &a, const const_iterator &b) { return a.m_at == b.m_at; }
        friend bool operator<(const const_iterator &a, const const_iterator &b) { return a.m_at < b.m_at; }
        friend bool operator>(const const_iterator &a, const const_iterator &b) { return b < a; }
        friend bool operator<=(const const_iterator &a, const const_iterator &b) { return !(b < a); }
        friend bool operator>=(const const_iterator &a, const const_iterator &b) { return !(a < b); }

    private:
        typename Items::const_iterator m_at;
    };
    using iterator = const_iterator;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;
    using value_type = RouteLogEntry;
    using size_type = Size;

    Size size() const { return Size(m_items.size()); }
    bool empty() const { return m_items.empty(); }
    bool isEmpty() const { return m_items.empty(); }
    const RouteLogEntry &operator[](Size index) const { return *m_items[std::size_t(index)]; }
    const RouteLogEntry &front() const { return *m_items.front(); }
    const RouteLogEntry &back() const { return *m_items.back(); }
    const RouteLogEntry &first() const { return front(); }
    const RouteLogEntry &last() const { return back(); }

    const_iterator begin() const { return const_iterator(m_items.cbegin()); }
    const_iterator end() const { return const_iterator(m_items.cend()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    const_reverse_iterator crbegin() const { return rbegin(); }
    const_reverse_iterator crend() const { return rend(); }

    // The shared copy at the newest end, for another holder of the same entry.
    const Shared &sharedFront() const { return m_items.front(); }
    void prepend(Shared entry) { m_items.push_front(std::move(entry)); }
    void removeLast() { m_items.pop_back(); }
    void replace(Size index, Shared entry) { m_items[std::size_t(index)] = std::move(entry); }
    void clear() { m_items.clear(); }

private:
    Items m_items;
};

// The log's kept entries, read like a std::deque of entries.
using RouteLogEntries = RouteLogSharedEntries<std::size_t>;
// A group's members, read like a QList of entries.
using RouteLogMembers = RouteLogSharedEntries<qsizetype>;
