#pragma once

#include <cstdint>

// The growable list of untyped pointers under the engine's lists and the theme lists. A plain
// array with a count and a capacity: callers walk it by reading List() and Count() directly. It
// has no lock (its owner guards it) and never owns its items. Nil items are stored like others.
//
// A list never opens a message box, because an audio thread may be inside it: its reports go to
// standard error.
class TFastList {
public:
    TFastList() = default;
    // Frees the slot array only. A subclass that owns its items frees them in its own destructor
    // (by calling its Clear), because a base destructor cannot reach the subclass's Clear.
    virtual ~TFastList();
    TFastList(const TFastList&) = delete;
    TFastList& operator=(const TFastList&) = delete;

    void** List() const { return FList; }
    std::int32_t Count() const { return FCount; }
    std::int32_t Capacity() const { return FCapacity; }

    // Appends Item and returns the index it was stored at, or -1 (nothing stored) when the list
    // could not grow. A non-nil item is announced to Notify; an exception from Notify is reported
    // and the item stays stored.
    std::int32_t Add(void* Item);
    // Index must lie in 0 to Count-1; later items move down one place.
    void Delete(std::int32_t Index);
    // The item at Index, or nullptr (reported) when Index is outside the list.
    void* Get(std::int32_t Index) const;
    std::int32_t IndexOf(const void* Item) const;
    // Deletes the first slot equal to Item; returns its index or -1.
    std::int32_t Remove(const void* Item);
    // Removes every nil item, keeping the order of the others.
    void Pack();
    // NewCapacity must not be below Count. Throws std::bad_alloc when the slots cannot be had.
    void SetCapacity(std::int32_t NewCapacity);
    // Grows with nil items or drops items from the end.
    void SetCount(std::int32_t NewCount);

    // Enlarges the capacity: by 4 up to 8 slots, by 16 up to 64, then by a quarter.
    virtual void Grow();
    // Called after a non-nil item was added, with Action 0.
    virtual void Notify(void* Item, std::int32_t Action);
    // Empties the list and frees the slot array.
    virtual void Clear();

protected:
    void** FList = nullptr;
    std::int32_t FCount = 0;
    std::int32_t FCapacity = 0;
};

namespace hui {

// The control registry's own smaller list: the same slots, growth, Delete, IndexOf, SetCapacity
// and SetCount, but an Add without result, notification or exception guard.
class TFastList : private ::TFastList {
public:
    using ::TFastList::Capacity;
    using ::TFastList::Count;
    using ::TFastList::Delete;
    using ::TFastList::IndexOf;
    using ::TFastList::List;
    using ::TFastList::SetCapacity;
    using ::TFastList::SetCount;

    void Add(void* Item);
};

} // namespace hui
