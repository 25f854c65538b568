#pragma once
// The collections of the PADS object model: counted, indexed from 1, looked up by name ignoring
// letter case, and walked in file order with a range-for.

#include <QString>

#include <iterator>
#include <memory>

namespace korvane {

template <class T>
class IPadsCollection {
public:
    virtual ~IPadsCollection() = default;

    virtual int Count() const = 0;
    // 1-based; null outside 1..Count().
    virtual std::shared_ptr<T> Item(int index) const = 0;
    // Ignoring letter case; null when there is none of that name.
    virtual std::shared_ptr<T> Item(const QString& name) const = 0;

    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::shared_ptr<T>;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::shared_ptr<T>;

        iterator() = default;
        iterator(const IPadsCollection* owner, int index) : m_owner(owner), m_index(index) {}
        std::shared_ptr<T> operator*() const { return m_owner->Item(m_index); }
        iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        iterator operator++(int)
        {
            iterator before = *this;
            ++m_index;
            return before;
        }
        bool operator==(const iterator& other) const { return m_index == other.m_index; }

    private:
        const IPadsCollection* m_owner = nullptr;
        int m_index = 1;
    };

    // The count is taken when the walk begins: a walk that deletes items stops at the old end.
    iterator begin() const { return iterator(this, 1); }
    iterator end() const { return iterator(this, Count() + 1); }
};

} // namespace korvane
